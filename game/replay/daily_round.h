#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/replay/round_record.h"
#include "game/replay/round_ticket.h"

namespace game {

// The day's round: every player of a UTC day is dealt the same seed by the board, and meets the
// same sharks, cards and offers at the same places only if the round is also played on the same
// screen. So it is played on the reference screen, with no safe area, fitted into whatever the
// device has (the presentation borders it), and the board takes a day's round on no other.
struct DailyRound {
    static constexpr int ScreenWidth = 1080;
    static constexpr int ScreenHeight = 1920;

    // Whether the record was played on the day's screen.
    static bool OnItsScreen(const RoundRecord& record);
};

// A ticket for the day's round, as the board answers `ticket/?daily=1`: a ticket for the next
// round and the day it deals ("YYYY-MM-DD", the board's UTC day).
struct DailyTicket {
    RoundTicket ticket;
    std::string day;

    // "<32 lowercase hexadecimal digits>|<decimal seed>|<YYYY-MM-DD>\n" (the last line break may
    // be missing); nothing for anything else, a ticket of the main board included.
    static std::optional<DailyTicket> Parse(std::string_view answer, RoundTicket::Clock::time_point received);
    // Whether `text` is a date written YYYY-MM-DD with a month of 1 to 12 and a day of the month
    // that exists in it.
    static bool IsDate(std::string_view text);
};

}  // namespace game
