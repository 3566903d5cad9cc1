/*
 * Turns a ticket answer into a ticket stamped with its time of receipt, and judges by that stamp
 * whether it can still be used.
 */
#include "game/replay/round_ticket.h"

#include <charconv>

namespace game {

std::optional<RoundTicket> RoundTicket::Parse(std::string_view answer, Clock::time_point received) {
    if (answer.ends_with('\n')) answer.remove_suffix(1);
    const std::size_t bar = answer.find('|');
    // Without a bar, find gives npos, which fails this test too.
    if (bar != 32) return std::nullopt;
    const std::string_view id = answer.substr(0, bar);
    if (id.find_first_not_of("0123456789abcdef") != std::string_view::npos) return std::nullopt;
    const std::string_view digits = answer.substr(bar + 1);
    // from_chars takes no sign or space, so only plain digits get this far.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    std::uint64_t seed = 0;
    const auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), seed);
    // A seed above 18446744073709551615 ends here, as out of range.
    if (status != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return RoundTicket{std::string(id), seed, received};
}

// A ticket exactly one hour old is no longer fresh.
bool RoundTicket::FreshAt(Clock::time_point now) const { return now >= received && now - received < Lifetime; }

}  // namespace game
