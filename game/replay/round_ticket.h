#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// A round ticket from the leaderboard service: an id the service remembers and the seed that the
// round played on it starts its random source from. The service checks a round's replay against
// the ticket it names (the seed, and that the round took no less real time than game time, nor
// much more for a ticket of the next round), so a ticket serves one round, and only while the
// service still knows it.
struct RoundTicket {
    using Clock = std::chrono::system_clock;
    // A ticket for the next round kept longer is not used: the board takes a round on it only
    // within its game time and a minute's slack, so it is asked for anew every RefreshSeconds
    // while the menu shows.
    static constexpr std::chrono::seconds Lifetime{30};
    static constexpr double RefreshSeconds = 20;

    std::string id;
    std::uint64_t seed = 0;
    Clock::time_point received;

    // The ticket request's answer, "<32 lowercase hexadecimal digits>|<decimal seed>\n" (the last
    // line break may be missing); nothing for anything else.
    static std::optional<RoundTicket> Parse(std::string_view answer, Clock::time_point received);
    // Whether a round may still start from it at `now`: received less than Lifetime ago, and not
    // after `now` (a clock set back makes its age unknown).
    bool FreshAt(Clock::time_point now) const;
};

}  // namespace game
