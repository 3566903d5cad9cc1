#include "game/replay/round_ticket.h"

#include <gtest/gtest.h>

#include "game/replay/daily_round.h"

namespace {

using game::RoundTicket;
using namespace std::chrono_literals;

const std::string id = "0123456789abcdef0123456789abcdef";

TEST(RoundTicket, ReadsOnlyAnIdOfThirtyTwoHexDigitsAndAnUnsignedSeed) {
    const RoundTicket::Clock::time_point now{1000h};
    struct Case {
        std::string answer;
        std::optional<std::uint64_t> seed;
    };
    // The largest seed taken is 2^64-1, and one more is refused rather than wrapped. A single
    // closing newline may be there or not. Dropping or adding a digit makes ids of 31 and 33.
    const Case cases[] = {
        {id + "|42\n", 42},
        {id + "|18446744073709551615", 18446744073709551615ull},
        {id + "|0\n", 0},
        {id + "|18446744073709551616\n", std::nullopt},
        {id + "|-1\n", std::nullopt},
        {id + "|+1\n", std::nullopt},
        {id + "| 1\n", std::nullopt},
        {id + "|\n", std::nullopt},
        {id + "|1|2\n", std::nullopt},
        {id + "|1\n\n", std::nullopt},
        {id + "|1\r\n", std::nullopt},
        {"0123456789ABCDEF0123456789abcdef|1\n", std::nullopt},
        {id.substr(1) + "|1\n", std::nullopt},
        {id + "0|1\n", std::nullopt},
        {"", std::nullopt},
        {"Not Found\n", std::nullopt},
    };
    for (const Case& testCase : cases) {
        const std::optional<RoundTicket> ticket = RoundTicket::Parse(testCase.answer, now);
        // The ASSERT ends the test on a mismatch, so past the next line both optionals hold a
        // value.
        ASSERT_EQ(ticket.has_value(), testCase.seed.has_value()) << testCase.answer;
        if (!ticket) continue;
        EXPECT_EQ(ticket->id, id);
        EXPECT_EQ(ticket->seed, *testCase.seed);
        EXPECT_EQ(ticket->received, now);
    }
}

TEST(RoundTicket, IsFreshForLessThanHalfAMinuteFromItsArrival) {
    const RoundTicket ticket{id, 1, RoundTicket::Clock::time_point{1000h}};
    EXPECT_TRUE(ticket.FreshAt(ticket.received));
    EXPECT_TRUE(ticket.FreshAt(ticket.received + 29s + 999ms));
    EXPECT_FALSE(ticket.FreshAt(ticket.received + 30s));
    EXPECT_FALSE(ticket.FreshAt(ticket.received - 1s)) << "a clock set back makes the age unknown";
}

// A daily ticket is a ticket for the next round and the real day it deals; a main-board ticket,
// or one naming no real day, is not one.
TEST(DailyTicket, ReadsATicketAndARealDayWrittenInFull) {
    const RoundTicket::Clock::time_point now{1000h};
    struct Case {
        std::string answer;
        const char* day;  // nothing for a refusal
    };
    const Case cases[] = {
        {id + "|42|2027-01-03\n", "2027-01-03"},
        {id + "|42|2028-02-29", "2028-02-29"},
        {id + "|42\n", nullptr},
        {id + "|42|2027-02-29\n", nullptr},
        {id + "|42|2027-13-01\n", nullptr},
        {id + "|42|2027-1-03\n", nullptr},
        {id + "|42|2027-01-03|x\n", nullptr},
        {id + "|-1|2027-01-03\n", nullptr},
        {"|2027-01-03\n", nullptr},
    };
    for (const Case& testCase : cases) {
        const std::optional<game::DailyTicket> ticket = game::DailyTicket::Parse(testCase.answer, now);
        ASSERT_EQ(ticket.has_value(), testCase.day != nullptr) << testCase.answer;
        if (!ticket) continue;
        EXPECT_EQ(ticket->day, testCase.day);
        EXPECT_EQ(ticket->ticket.id, id);
        EXPECT_EQ(ticket->ticket.seed, 42u);
        EXPECT_EQ(ticket->ticket.received, now);
    }
}

}  // namespace
