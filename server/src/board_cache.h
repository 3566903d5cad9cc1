#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "board_entry.h"
#include "rendered_board.h"

namespace chompstop::server {

// The current board, shared by every read: a read costs no database work, no formatting and
// no lock, only the copy of a pointer.
class BoardCache {
public:
    static constexpr std::size_t boardSize = 100;

    BoardCache() : rendered_(std::make_shared<const RenderedBoard>(std::vector<BoardEntry>{})) {}

    void Publish(const std::vector<BoardEntry>& entries);

    std::shared_ptr<const RenderedBoard> Current() const { return rendered_.load(); }

private:
    std::atomic<std::shared_ptr<const RenderedBoard>> rendered_;
};

}  // namespace chompstop::server
