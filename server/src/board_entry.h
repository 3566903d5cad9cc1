#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace chompstop::server {

struct BoardEntry {
    BoardEntry() = default;
    BoardEntry(std::string entry_name, std::int32_t entry_score, std::string entry_replay_round_id = {})
        : name(std::move(entry_name)), score(entry_score), replay_round_id(std::move(entry_replay_round_id)) {}

    std::string name;
    std::int32_t score = 0;
    // The round id of the entry's score when the service stored that round's replay; else empty.
    std::string replay_round_id;

    bool operator==(const BoardEntry&) const = default;
};

}  // namespace chompstop::server
