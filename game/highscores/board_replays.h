#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class GlobalHighscores;

// Which entries of the web leaderboard have a recorded round to watch: the board's
// `<base><read code>/replays/` request answers one line `name|score|round id|version` per entry,
// in the board's own order, the round id empty (and no version) for an entry without a record,
// and `|offline` after the version for a round played offline. It is read again whenever
// the scene's GlobalHighscores reads a new board, so the two stay in step; a failed read leaves
// the last list (and the board's own retries bring a new read).
//
// Scene: beside the GlobalHighscores it follows (found at its first frame); it takes that
// component's address and read code.
class BoardReplays : public engine::ComponentOf<BoardReplays> {
public:
    struct Entry {
        std::string name;
        int score = 0;
        std::string roundId;
        // Played on a spare ticket, offline: the board could not bound it by the time it took.
        bool playedOffline = false;
    };

    engine::Handle<GlobalHighscores> board;

    const std::vector<Entry>& Entries() const { return entries_; }
    // Changes whenever the list does.
    std::uint32_t Revision() const { return revision_; }
    // The round id of board entry `index` when it has one and the list's entry there is the same
    // name and score (the two reads agree); empty otherwise.
    std::string RoundIdFor(std::size_t index, const std::string& name, int score) const;
    // Whether board entry `index` is a round played offline, on the same terms.
    bool PlayedOfflineFor(std::size_t index, const std::string& name, int score) const;

    // The entries of an answer; a line without a whole-number score ends the reading, as for the
    // board itself. A pure function, for tests.
    static std::vector<Entry> Parse(std::string_view text);

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    engine::Routine Read();

    std::vector<Entry> entries_;
    std::uint32_t revision_ = 0;
    std::uint32_t boardRevisionRead_ = 0;
    bool reading_ = false;
};

}  // namespace game
