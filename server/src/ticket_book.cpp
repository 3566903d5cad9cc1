/*
 * Issues random ticket codes with seeds and lets one round claim each, holding the entries in
 * memory by code. Beside the entries sit a queue of codes in issue order and one queue per client
 * address; the issue queue may still hold codes whose entry is gone, so its readers tolerate a
 * miss. Issue and Claim drop expired tickets first. The two private helpers take no lock and rely
 * on the caller holding mutex_.
 */
#include "ticket_book.h"

#include <algorithm>
#include <random>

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

TicketBook::TicketBook(Limits limits, ClockSource now, Entropy entropy)
    : limits_(limits), now_(std::move(now)), entropy_(entropy ? std::move(entropy) : Entropy(PlatformEntropy)) {}

bool TicketBook::IsWellFormed(std::string_view code) {
    return code.size() == 32 && std::all_of(code.begin(), code.end(), [](char character) {
               return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'f');
           });
}

TicketBook::Ticket TicketBook::Issue(const std::string& address) {
    const Clock::time_point now = now_();
    const std::lock_guard lock(mutex_);
    ForgetExpired(now);
    Ticket ticket;
    do {
        // Drawn on its own line because argument order is unspecified; a given entropy sequence
        // then yields the same code.
        const std::uint64_t high = entropy_();
        ticket.code = HexOf(high, entropy_());
    } while (tickets_.contains(ticket.code));
    ticket.seed = entropy_();
    ticket.issuedAt = now;
    // A player who starts many rounds and sends none loses the oldest tickets first, and so does
    // the whole book when it is full.
    std::deque<std::string>& ofAddress = byAddress_[address];
    // With a limit of 64, the 65th ticket drops the first. The entry is erased directly, since
    // Forget could remove the very queue ofAddress refers to.
    while (!ofAddress.empty() && (ofAddress.size() >= limits_.maxTicketsPerAddress || !tickets_.contains(ofAddress.front()))) {
        const std::string oldest = ofAddress.front();
        ofAddress.pop_front();
        tickets_.erase(oldest);
    }
    while (tickets_.size() >= limits_.maxTickets && !issueOrder_.empty()) {
        Forget(issueOrder_.front());
        issueOrder_.pop_front();
    }
    tickets_.emplace(ticket.code, Entry{ticket, address, {}});
    issueOrder_.push_back(ticket.code);
    // Looked up again because Forget may have erased this address's queue, leaving ofAddress
    // dangling.
    byAddress_[address].push_back(ticket.code);
    return ticket;
}

TicketBook::ClaimResult TicketBook::Claim(const std::string& code, const std::string& roundId) {
    const Clock::time_point now = now_();
    const std::lock_guard lock(mutex_);
    ForgetExpired(now);
    const auto found = tickets_.find(code);
    if (found == tickets_.end()) return {};
    Entry& entry = found->second;
    if (!entry.usedBy.empty() && entry.usedBy != roundId) return {Claim::UsedByAnotherRound, entry.ticket};
    entry.usedBy = roundId;
    return {Claim::Granted, entry.ticket};
}

std::size_t TicketBook::Size() {
    const std::lock_guard lock(mutex_);
    return tickets_.size();
}

void TicketBook::ForgetExpired(Clock::time_point now) {
    while (!issueOrder_.empty()) {
        const auto found = tickets_.find(issueOrder_.front());
        // A ticket exactly as old as the lifetime has expired.
        if (found != tickets_.end() && now - found->second.ticket.issuedAt < limits_.lifetime) return;
        if (found != tickets_.end()) Forget(issueOrder_.front());
        issueOrder_.pop_front();
    }
}

void TicketBook::Forget(const std::string& code) {
    const auto found = tickets_.find(code);
    if (found == tickets_.end()) return;
    // Found before the erase, because the address lives in the entry. For the same reason code
    // must not refer to a string inside the entry or this queue.
    const auto ofAddress = byAddress_.find(found->second.address);
    tickets_.erase(found);
    if (ofAddress == byAddress_.end()) return;
    std::erase(ofAddress->second, code);
    if (ofAddress->second.empty()) byAddress_.erase(ofAddress);
}

}  // namespace chompstop::server
