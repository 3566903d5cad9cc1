#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board_entry.h"

namespace chompstop::server {

// The board's answer, rendered once per change: the body ("name|score" lines, each ended by
// "\n"), and the complete HTTP/1.1 responses around it, so that a read is one buffer write.
struct RenderedBoard {
    explicit RenderedBoard(const std::vector<BoardEntry>& entries);

    std::string body;
    std::string keep_alive_response;
    std::string closing_response;
    // The same entries for watching: "name|score|round id" lines, the id empty for an entry
    // without a stored replay.
    std::string replays_body;
    std::size_t entry_count = 0;
    std::int32_t lowest_score = 0;  // of the last entry, when there is one
};

}  // namespace chompstop::server
