#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// A round ticket from the leaderboard service: an id the service remembers and the seed that the
// round played on it starts its random source from. The service checks a round's replay against
// the ticket it names (the seed, and that the round took no less real time than game time), so a
// ticket serves one round, and only while the service still knows it.
struct RoundTicket {
    using Clock = std::chrono::system_clock;
    // A ticket kept longer is not used: the service may have forgotten it by then.
    static constexpr std::chrono::hours Lifetime{1};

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
