#include "board_cache.h"

namespace chompstop::server {

std::string BoardCache::render(const std::vector<BoardEntry>& entries) {
    std::string text;
    for (const BoardEntry& entry : entries) {
        text += entry.name;
        text += '|';
        text += std::to_string(entry.score);
        text += '\n';
    }
    return text;
}

void BoardCache::publish(const std::vector<BoardEntry>& entries) {
    auto text = std::make_shared<const std::string>(render(entries));
    if (*text != *rendered_.load()) rendered_.store(std::move(text));
}

}  // namespace chompstop::server
