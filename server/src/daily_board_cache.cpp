#include "daily_board_cache.h"

namespace chompstop::server {
namespace {

// Players read today's board and now and then a past day's; a few days kept is plenty, and
// anyone asking for day after day cannot make the cache grow.
constexpr std::size_t daysKept = 8;

}  // namespace

std::shared_ptr<const RenderedBoard> DailyBoardCache::Fresh(Key key, Clock::time_point now) const {
    const std::lock_guard lock(mutex_);
    const auto found = boards_.find(key);
    if (found == boards_.end() || now - found->second.readAt >= freshFor_) return nullptr;
    return found->second.board;
}

std::uint64_t DailyBoardCache::Generation() const {
    const std::lock_guard lock(mutex_);
    return generation_;
}

void DailyBoardCache::Keep(Key key, std::shared_ptr<const RenderedBoard> board, std::uint64_t generation,
                           Clock::time_point now) {
    const std::lock_guard lock(mutex_);
    if (generation != generation_) return;
    if (boards_.size() >= daysKept && !boards_.contains(key)) {
        // The one read longest ago makes room.
        auto oldest = boards_.begin();
        for (auto entry = boards_.begin(); entry != boards_.end(); ++entry) {
            if (entry->second.readAt < oldest->second.readAt) oldest = entry;
        }
        boards_.erase(oldest);
    }
    boards_[key] = {std::move(board), now};
}

void DailyBoardCache::ForgetAll() {
    const std::lock_guard lock(mutex_);
    boards_.clear();
    ++generation_;
}

}  // namespace chompstop::server
