#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace chompstop::server {

// The round tickets the service has handed out. A ticket carries the seed an online round is
// dealt from and the moment it was issued, so that a replay can show it was dealt by the service
// (not chosen by the player) and took at least as long in real time as in the game. A ticket is
// used by one round only; it is remembered for a day, and the book keeps at most so many, per
// client address and in all, dropping the oldest first.
class TicketBook {
public:
    using Clock = std::chrono::system_clock;
    using ClockSource = std::function<Clock::time_point()>;
    // 32 lowercase hexadecimal digits and a 64-bit seed, from the platform's entropy.
    using Entropy = std::function<std::uint64_t()>;

    struct Limits {
        std::size_t maxTickets = 200000;
        std::size_t maxTicketsPerAddress = 64;
        std::chrono::seconds lifetime = std::chrono::hours(24);
    };

    struct Ticket {
        std::string code;
        std::uint64_t seed = 0;
        Clock::time_point issuedAt;
    };

    enum class Claim { Granted, Unknown, UsedByAnotherRound };
    struct ClaimResult {
        Claim claim = Claim::Unknown;
        Ticket ticket;
    };

    explicit TicketBook(Limits limits, ClockSource now = Clock::now, Entropy entropy = {});

    Ticket Issue(const std::string& address);
    // Uses the ticket for the round `roundId`. The same round may claim it again (a replay whose
    // answer was lost and that is sent once more); any other round is refused.
    ClaimResult Claim(const std::string& code, const std::string& roundId);

    Clock::time_point Now() const { return now_(); }
    std::size_t Size();

    static bool IsWellFormed(std::string_view code);

private:
    struct Entry {
        Ticket ticket;
        std::string address;
        std::string usedBy;  // empty while unused
    };

    void ForgetExpired(Clock::time_point now);
    void Forget(const std::string& code);

    const Limits limits_;
    ClockSource now_;
    Entropy entropy_;
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> tickets_;
    // Codes in the order they were issued, for expiry and for dropping the oldest; codes already
    // forgotten are skipped when they come up.
    std::deque<std::string> issueOrder_;
    std::unordered_map<std::string, std::deque<std::string>> byAddress_;
};

}  // namespace chompstop::server
