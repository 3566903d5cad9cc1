#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace chompstop::server {

struct BoardEntry {
    BoardEntry() = default;
    BoardEntry(std::string entryName, std::int32_t entryScore, std::string entryReplayRoundId = {})
        : name(std::move(entryName)), score(entryScore), replayRoundId(std::move(entryReplayRoundId)) {}

    std::string name;
    std::int32_t score = 0;
    // The round id of the entry's score when the service stored that round's replay; else empty.
    std::string replayRoundId;
    // The simulation version that replay was played by, which it keeps whatever version the
    // service plays now; nothing without a replay.
    std::optional<std::uint32_t> replayVersion;
    // The replay's round was played offline, on a spare ticket (see Submission::PlayedOffline).
    bool playedOffline = false;

    bool operator==(const BoardEntry&) const = default;
};

}  // namespace chompstop::server
