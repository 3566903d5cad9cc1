#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "game/replay/round_ticket.h"

namespace game {

// A few round tickets fetched ahead while the game is online, for rounds played offline: a round
// begun without a fresh ticket for the next round is dealt from the oldest spare one, and still
// ranks on the board once it is sent. They are kept in a file of the player's data folder, one
// "<id>|<seed>|<milliseconds since the epoch it was received>" a line, so that they outlast the
// session; a line that does not read so is left out.
class SpareTickets {
public:
    static constexpr const char* FileName = "/SpareTickets";
    static constexpr std::size_t Kept = 3;
    // The board keeps a spare ticket a week by default; the game stops using one a day earlier,
    // so that the round played on it still reaches the board in time when it is sent later.
    static constexpr std::chrono::hours Lifetime{24 * 6};

    // Reads the file (none: no spare tickets).
    void Load(const std::string& dataDirectory);
    // Whether another spare ticket is worth asking for at `now`.
    bool WantsMore(RoundTicket::Clock::time_point now);
    void Add(RoundTicket ticket);
    // The oldest ticket still good at `now`, taken off the list (and the file).
    std::optional<RoundTicket> Take(RoundTicket::Clock::time_point now);
    std::size_t Count() const { return tickets_.size(); }

private:
    void DropStale(RoundTicket::Clock::time_point now);
    void Save() const;

    std::string path_;
    bool loaded_ = false;
    std::vector<RoundTicket> tickets_;
};

}  // namespace game
