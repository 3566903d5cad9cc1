#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "rendered_board.h"

namespace chompstop::server {

// The daily boards lately read, so that players opening the day's board all at once cost the
// store one read a day per refresh interval rather than one each. A board is kept for that
// interval, or until a round is stored here (the player who sent it sees it at once); rounds
// other processes store show within the interval, as on the main board.
class DailyBoardCache {
public:
    using Clock = std::chrono::steady_clock;

    explicit DailyBoardCache(std::chrono::milliseconds freshFor) : freshFor_(freshFor) {}

    // A day's board as it stands while the day still takes rounds (its lines name no replay yet),
    // or once it has closed.
    struct Key {
        std::int32_t day = 0;  // days since 1970-01-01
        bool open = false;
        auto operator<=>(const Key&) const = default;
    };

    // The board read less than the interval ago, or nothing.
    std::shared_ptr<const RenderedBoard> Fresh(Key key, Clock::time_point now) const;

    // Counts the rounds stored: a board read before one was stored is not kept after it.
    std::uint64_t Generation() const;
    // Keeps a board read when Generation() was `generation`.
    void Keep(Key key, std::shared_ptr<const RenderedBoard> board, std::uint64_t generation,
              Clock::time_point now);
    // A round was stored: every board kept may be out of date.
    void ForgetAll();

private:
    struct Kept {
        std::shared_ptr<const RenderedBoard> board;
        Clock::time_point readAt;
    };

    const std::chrono::milliseconds freshFor_;
    mutable std::mutex mutex_;
    std::map<Key, Kept> boards_;
    std::uint64_t generation_ = 0;
};

}  // namespace chompstop::server
