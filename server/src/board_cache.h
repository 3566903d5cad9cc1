#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "board_entry.h"

namespace chompstop::server {

// The board's answer text, rendered once per change and shared by every read, so a read costs
// no database work and no formatting.
class BoardCache {
public:
    static constexpr std::size_t board_size = 100;

    BoardCache() : rendered_(std::make_shared<const std::string>()) {}

    // Renders `entries` as "name|score" lines, each ended by "\n".
    void publish(const std::vector<BoardEntry>& entries);

    std::shared_ptr<const std::string> current() const { return rendered_.load(); }

    static std::string render(const std::vector<BoardEntry>& entries);

private:
    std::atomic<std::shared_ptr<const std::string>> rendered_;
};

}  // namespace chompstop::server
