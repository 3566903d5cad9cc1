#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace chompstop::server {

// The round every player of a UTC day is dealt. Its seed is a keyed hash (HMAC-SHA256) of the
// date under a secret of the board's own, so nobody can work out a day's deal before the board
// hands it out, and every process that shares the secret deals the same one. The secret never
// leaves this class: it is neither logged nor shown.
class DailyDeal {
public:
    using Clock = std::chrono::system_clock;
    using Day = std::chrono::sys_days;

    // `secret` must pass IsValidSecret.
    explicit DailyDeal(std::string secret);

    std::uint64_t Seed(Day day) const;
    // Whether `matches` holds for the seed of today or of yesterday (a round dealt just before
    // midnight may still be on its way): the day it was dealt, or nothing.
    template <class Matches>
    std::optional<Day> RecentDayDealing(Clock::time_point now, Matches matches) const {
        const Day today = DayOf(now);
        for (const Day day : {today, today - std::chrono::days(1)}) {
            if (matches(Seed(day))) return day;
        }
        return std::nullopt;
    }

    // The UTC day a moment falls on, and the moment that day begins.
    static Day DayOf(Clock::time_point time);
    static Clock::time_point StartOf(Day day) { return Clock::time_point(day); }
    // "YYYY-MM-DD", and back: a real calendar date in those ten characters, or nothing.
    static std::string DateOf(Day day);
    static std::optional<Day> ParseDate(std::string_view text);

    // 32 to 128 letters and digits: long enough that it cannot be guessed, plain enough to pass
    // through an environment variable.
    static bool IsValidSecret(std::string_view secret);
    // A secret of 64 hexadecimal digits from the kernel's entropy, for a board given none.
    static std::string NewSecret();

private:
    std::string secret_;
};

}  // namespace chompstop::server
