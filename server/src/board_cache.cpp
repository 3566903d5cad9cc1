/*
 * Builds a new board object and swaps it in only when its body differs from the current one.
 */
#include "board_cache.h"

namespace chompstop::server {

void BoardCache::Publish(const std::vector<BoardEntry>& entries) {
    auto rendered = std::make_shared<const RenderedBoard>(entries);
    if (rendered->body != rendered_.load()->body) rendered_.store(std::move(rendered));
}

}  // namespace chompstop::server
