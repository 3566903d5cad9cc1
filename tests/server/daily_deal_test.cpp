// The day's deal: a keyed hash of the date, the same all day for everyone, unknown without the
// board's secret; daily tickets on a clock the test sets.
#include <gtest/gtest.h>

#include <future>

#include "daily_deal.h"
#include "sqlite_board_store.h"
#include "temporary_directory.h"
#include "ticket_book.h"

namespace chompstop::server::testing {
namespace {

using namespace std::chrono_literals;

const std::string secret(32, 'A');

DailyDeal::Day DayOf(int year, unsigned month, unsigned day) {
    return std::chrono::year_month_day{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)};
}

// Pinned to HMAC-SHA256 computed elsewhere (Python's hmac module): a deal that changed with a
// new build would refuse every round of the day dealt before it.
TEST(DailyDealTest, TheSeedIsTheKeyedHashOfTheDateUnderTheSecret) {
    const DailyDeal deal(secret);
    EXPECT_EQ(deal.Seed(DayOf(2027, 1, 3)), 13382015312909276442ull);
    EXPECT_EQ(deal.Seed(DayOf(2027, 1, 4)), 15749151778658265037ull);
    EXPECT_EQ(DailyDeal(std::string(32, 'B')).Seed(DayOf(2027, 1, 3)), 17047610360799567159ull);
}

TEST(DailyDealTest, DatesAreRealCalendarDaysWrittenInFull) {
    EXPECT_EQ(DailyDeal::ParseDate("2027-01-03"), DayOf(2027, 1, 3));
    EXPECT_EQ(DailyDeal::ParseDate("2028-02-29"), DayOf(2028, 2, 29));
    EXPECT_EQ(DailyDeal::DateOf(DayOf(2027, 1, 3)), "2027-01-03");
    for (const char* refused : {"2027-02-29", "2027-13-01", "2027-00-10", "2027-01-32", "2027-1-03", "20270103",
                                "2027-01-03x", "+027-01-03", "2027-01-0a", ""}) {
        EXPECT_FALSE(DailyDeal::ParseDate(refused)) << refused;
    }
    // The UTC day a moment falls on runs from midnight to midnight.
    const auto midnight = DailyDeal::StartOf(DayOf(2027, 1, 3));
    EXPECT_EQ(DailyDeal::DayOf(midnight), DayOf(2027, 1, 3));
    EXPECT_EQ(DailyDeal::DayOf(midnight - 1ms), DayOf(2027, 1, 2));
}

TEST(DailyDealTest, ASecretIsLongAndPlainAndANewOneIsFreshEachTime) {
    EXPECT_TRUE(DailyDeal::IsValidSecret(std::string(32, 'x')));
    EXPECT_TRUE(DailyDeal::IsValidSecret(std::string(128, '7')));
    EXPECT_FALSE(DailyDeal::IsValidSecret(std::string(31, 'x')));
    EXPECT_FALSE(DailyDeal::IsValidSecret(std::string(129, 'x')));
    EXPECT_FALSE(DailyDeal::IsValidSecret(std::string(31, 'x') + " "));
    const std::string made = DailyDeal::NewSecret();
    EXPECT_TRUE(DailyDeal::IsValidSecret(made));
    EXPECT_NE(made, DailyDeal::NewSecret());
    EXPECT_THROW(DailyDeal("short"), std::invalid_argument);
}

TEST(DailyDealTest, DailyTicketsOfOneDayCarryItsSeedAndTheNextDaysAnother) {
    TemporaryDirectory directory;
    SqliteBoardStore store(directory.Path() / "board.sqlite3");
    // 2027-01-03 00:00:01 UTC.
    TicketBook::Clock::time_point now = DailyDeal::StartOf(DayOf(2027, 1, 3)) + 1s;
    const TicketBook book({}, [&now] { return now; }, {}, DailyDeal(secret));
    const TicketBook::Ticket morning = book.Issue(store, "192.0.2.1", TicketBook::Kind::Daily);
    now += 23h + 59min + 58s;
    const TicketBook::Ticket evening = book.Issue(store, "192.0.2.2", TicketBook::Kind::Daily);
    EXPECT_EQ(morning.seed, 13382015312909276442ull);
    EXPECT_EQ(evening.seed, morning.seed);
    EXPECT_EQ(evening.day, DayOf(2027, 1, 3));
    EXPECT_NE(evening.code, morning.code);  // each ticket serves one round all the same
    now += 2s;
    const TicketBook::Ticket nextDay = book.Issue(store, "192.0.2.1", TicketBook::Kind::Daily);
    EXPECT_EQ(nextDay.seed, 15749151778658265037ull);
    EXPECT_EQ(nextDay.day, DayOf(2027, 1, 4));
    // The day's seed is kept with the ticket, and so is its day.
    const TicketBook::ClaimResult claimed = book.Claim(store, evening.code, "round-evening");
    EXPECT_EQ(claimed.claim, TicketBook::Claim::Granted);
    EXPECT_EQ(claimed.ticket.seed, morning.seed);
    EXPECT_EQ(claimed.ticket.day, DayOf(2027, 1, 3));
    // Any other ticket is dealt from the kernel's entropy and belongs to no day.
    const TicketBook::Ticket plain = book.Issue(store, "192.0.2.1");
    EXPECT_NE(plain.seed, nextDay.seed);
    EXPECT_FALSE(book.Claim(store, plain.code, "round-plain").ticket.day);
    EXPECT_THROW(TicketBook({}).Issue(store, "192.0.2.1", TicketBook::Kind::Daily), std::logic_error);
}

}  // namespace
}  // namespace chompstop::server::testing
