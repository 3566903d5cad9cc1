#include "game/replay/daily_round.h"

#include <chrono>

namespace game {

bool DailyRound::OnItsScreen(const RoundRecord& record) {
    return record.screenWidth == ScreenWidth && record.screenHeight == ScreenHeight && record.safeArea == RoundRecord::SafeArea{};
}

bool DailyTicket::IsDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (const std::size_t at : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (text[at] < '0' || text[at] > '9') return false;
    const auto number = [&](std::size_t from, std::size_t count) {
        unsigned value = 0;
        for (std::size_t at = from; at < from + count; ++at) value = value * 10 + static_cast<unsigned>(text[at] - '0');
        return value;
    };
    const std::chrono::year_month_day date{std::chrono::year(static_cast<int>(number(0, 4))),
                                           std::chrono::month(number(5, 2)), std::chrono::day(number(8, 2))};
    return date.ok();
}

std::optional<DailyTicket> DailyTicket::Parse(std::string_view answer, RoundTicket::Clock::time_point received) {
    if (answer.ends_with('\n')) answer.remove_suffix(1);
    const std::size_t bar = answer.rfind('|');
    if (bar == std::string_view::npos || !IsDate(answer.substr(bar + 1))) return std::nullopt;
    std::optional<RoundTicket> ticket = RoundTicket::Parse(answer.substr(0, bar), received);
    if (!ticket) return std::nullopt;
    return DailyTicket{std::move(*ticket), std::string(answer.substr(bar + 1))};
}

}  // namespace game
