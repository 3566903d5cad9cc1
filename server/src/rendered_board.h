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
    std::string keepAliveResponse;
    std::string closingResponse;
    // The same entries for watching: "name|score|round id|simulation version" lines, the id
    // empty and no version for an entry without a stored replay.
    std::string replaysBody;
    std::size_t entryCount = 0;
    std::int32_t lowestScore = 0;  // of the last entry, when there is one
};

}  // namespace chompstop::server
