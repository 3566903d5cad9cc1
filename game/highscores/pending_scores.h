#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine { class World; }

namespace game {

// Finished rounds whose scores have not reached the web leaderboard yet, oldest first. They are
// kept in the data directory, so a round finished while the service cannot be reached is sent
// when it answers again, even after the game was closed meanwhile. Each carries its round's id,
// which the service uses to take a score it receives twice only once.
struct PendingScores {
    struct Entry {
        std::string roundId;
        std::string name;
        int score = 0;
        bool operator==(const Entry&) const = default;
    };

    static constexpr const char* FileName = "/SaveData.PendingScores";
    // The oldest rounds are given up beyond this many, so a game that never reaches the service
    // cannot fill the disk; a file larger than the largest such list is damaged.
    static constexpr std::size_t MaximumEntries = 100;
    static constexpr std::size_t MaximumFileBytes = 64 * 1024;

    std::vector<Entry> entries;

    bool operator==(const PendingScores&) const = default;

    // The file's bytes, and their reading; Decode answers nothing for anything but one whole
    // record of the current format within the limits.
    static std::string Encode(const PendingScores& record);
    static std::optional<PendingScores> Decode(std::string_view bytes);

    // The list in the world's data directory: empty when there is none or no file. A damaged file
    // is set aside (kept for the player as "<file>.damaged-N") with a log line; one that cannot
    // be moved either answers nothing, and must then not be written over.
    static std::optional<PendingScores> Load(engine::World& world);
    // Writes the list crash-safely; false (with a log line) when it cannot be written.
    static bool Store(engine::World& world, const PendingScores& record);
    static std::string FilePath(const engine::World& world);

    // 32 hexadecimal digits from the platform's entropy.
    static std::string NewRoundId();
};

}  // namespace game
