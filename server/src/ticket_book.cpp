#include "ticket_book.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <stdexcept>

namespace chompstop::server {
namespace {

std::uint64_t PlatformEntropy() {
    // std::random_device reads the kernel's entropy (getrandom) on the platforms the service runs on.
    thread_local std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) | device();
}

std::string HexOf(std::uint64_t high, std::uint64_t low) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(32, '0');
    // Digits are written from the right: a low of 0xab puts 'b' at index 31 and 'a' at 30, while
    // high fills 0 to 15.
    for (int index = 0; index < 16; ++index) {
        text[static_cast<std::size_t>(15 - index)] = digits[(high >> (4 * index)) & 0xF];
        text[static_cast<std::size_t>(31 - index)] = digits[(low >> (4 * index)) & 0xF];
    }
    return text;
}

}  // namespace

TicketBook::TicketBook(Limits limits, ClockSource now, Entropy entropy, std::optional<DailyDeal> daily)
    : limits_(limits),
      now_(std::move(now)),
      entropy_(entropy ? std::move(entropy) : Entropy(PlatformEntropy)),
      daily_(std::move(daily)) {}

bool TicketBook::IsWellFormed(std::string_view code) {
    return code.size() == 32 && std::all_of(code.begin(), code.end(), [](char character) {
               return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'f');
           });
}

namespace {

std::int64_t MillisecondsOf(TicketBook::Clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

TicketBook::Clock::time_point TimeOf(std::int64_t milliseconds) {
    return TicketBook::Clock::time_point(
        std::chrono::duration_cast<TicketBook::Clock::duration>(std::chrono::milliseconds(milliseconds)));
}

}  // namespace

TicketBook::Ticket TicketBook::Issue(BoardStore& store, const std::string& address, Kind kind) const {
    const Clock::time_point now = now_();
    BoardStore::StoredTicket stored;
    const std::uint64_t high = entropy_();
    stored.code = HexOf(high, entropy_());
    stored.seed = entropy_();
    std::optional<DailyDeal::Day> day;
    if (kind == Kind::Daily) {
        if (!daily_) throw std::logic_error("this ticket book has no daily deal");
        day = DailyDeal::DayOf(now);
        stored.seed = daily_->Seed(*day);
        stored.day = static_cast<std::int32_t>(day->time_since_epoch().count());
    }
    stored.issuedAtMilliseconds = MillisecondsOf(now);
    stored.spare = kind == Kind::Spare;
    stored.expiresAtMilliseconds = MillisecondsOf(now + (stored.spare ? limits_.spareLifetime : limits_.lifetime));
    // A player who starts many rounds and sends none loses the oldest tickets first.
    store.AddTicket(stored, address, stored.spare ? limits_.maxSpareTicketsPerAddress : limits_.maxTicketsPerAddress,
                    stored.issuedAtMilliseconds);
    return {stored.code, stored.seed, TimeOf(stored.issuedAtMilliseconds), stored.spare, day};
}

TicketBook::ClaimResult TicketBook::Claim(BoardStore& store, const std::string& code, const std::string& roundId) const {
    const BoardStore::TicketClaimResult claimed = store.ClaimTicket(code, roundId, MillisecondsOf(now_()));
    ClaimResult result;
    switch (claimed.claim) {
    case BoardStore::TicketClaim::Granted: result.claim = Claim::Granted; break;
    case BoardStore::TicketClaim::UsedByAnotherRound: result.claim = Claim::UsedByAnotherRound; break;
    case BoardStore::TicketClaim::Unknown: result.claim = Claim::Unknown; break;
    }
    result.ticket = {claimed.ticket.code, claimed.ticket.seed, TimeOf(claimed.ticket.issuedAtMilliseconds),
                     claimed.ticket.spare, std::nullopt};
    if (claimed.ticket.day) result.ticket.day = DailyDeal::Day(std::chrono::days(*claimed.ticket.day));
    return result;
}

}  // namespace chompstop::server
