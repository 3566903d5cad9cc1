#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "board_store.h"
#include "daily_deal.h"

namespace chompstop::server {

// The round tickets the board hands out. A ticket carries the seed a ranked round is dealt from
// and the moment it was issued, so that a replay can show it was dealt by the board (not chosen
// by the player) and how long it took in real time. A ticket is used by one round only. Tickets
// are kept in the board's store, so that any process sharing it checks a ticket another issued.
// A ticket for the next round lives a day; a spare one, fetched ahead for a round played
// offline, lives `spareLifetime`. A daily ticket is a ticket for the next round dealt the day's
// seed, the same for every player of that UTC day; its round goes to that day's board. An address
// keeps at most so many unused tickets of each kind (daily tickets count as tickets for the next
// round), the oldest going first.
//
// Issue and Claim run on the store's own thread (the group-commit writer's).
class TicketBook {
public:
    using Clock = std::chrono::system_clock;
    using ClockSource = std::function<Clock::time_point()>;
    // 32 lowercase hexadecimal digits and a 64-bit seed, from the platform's entropy.
    using Entropy = std::function<std::uint64_t()>;

    struct Limits {
        std::size_t maxTicketsPerAddress = 64;
        std::size_t maxSpareTicketsPerAddress = 16;
        std::chrono::seconds lifetime = std::chrono::hours(24);
        std::chrono::seconds spareLifetime = std::chrono::hours(24 * 7);
    };

    enum class Kind { NextRound, Spare, Daily };

    struct Ticket {
        std::string code;
        std::uint64_t seed = 0;
        Clock::time_point issuedAt;
        bool spare = false;
        // A daily ticket's day; nothing for any other.
        std::optional<DailyDeal::Day> day;
    };

    enum class Claim { Granted, Unknown, UsedByAnotherRound };
    struct ClaimResult {
        Claim claim = Claim::Unknown;
        Ticket ticket;
    };

    // Without a daily deal the book issues no daily tickets.
    explicit TicketBook(Limits limits, ClockSource now = Clock::now, Entropy entropy = {},
                        std::optional<DailyDeal> daily = std::nullopt);

    // A daily ticket needs the daily deal (HasDailyDeal).
    Ticket Issue(BoardStore& store, const std::string& address, Kind kind = Kind::NextRound) const;
    // Uses the ticket for the round `roundId`. The same round may claim it again (a replay whose
    // answer was lost and that is sent once more); any other round is refused.
    ClaimResult Claim(BoardStore& store, const std::string& code, const std::string& roundId) const;

    Clock::time_point Now() const { return now_(); }
    const Limits& GetLimits() const { return limits_; }
    const std::optional<DailyDeal>& Daily() const { return daily_; }

    static bool IsWellFormed(std::string_view code);

private:
    const Limits limits_;
    ClockSource now_;
    Entropy entropy_;
    std::optional<DailyDeal> daily_;
};

}  // namespace chompstop::server
