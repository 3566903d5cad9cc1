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
// which the service uses to take a score it receives twice only once, and the round's record
// (RoundRecord::Encode's bytes) with the ticket it was played on, which the service plays to
// find the score it stores.
//
// The file's first format (version 1) held no records; it is still read, its scores then going
// out without one.
struct PendingScores {
    struct Entry {
        std::string roundId;
        std::string name;
        int score = 0;
        // Empty for a round that has no record.
        std::string record;
        // The round ticket the round was played on; empty when it played on the game's own seed.
        std::string ticket;
        bool operator==(const Entry&) const = default;
    };

    static constexpr const char* FileName = "/SaveData.PendingScores";
    // The oldest rounds are given up beyond this many, or when the list's file would grow beyond
    // MaximumFileBytes, so a game that never reaches the service cannot fill the disk; a larger
    // file is damaged. A round's record takes a few kilobytes, and never more than
    // RoundRecord::MaxBytes, so the limit holds the most recent rounds of a long time offline.
    static constexpr std::size_t MaximumEntries = 100;
    static constexpr std::size_t MaximumFileBytes = 8 * 1024 * 1024;
    static constexpr std::size_t MaximumTicketLength = 64;

    std::vector<Entry> entries;

    bool operator==(const PendingScores&) const = default;

    // The file's bytes, and their reading; Decode answers nothing for anything but one whole
    // record of the current or the first format within the limits.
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
