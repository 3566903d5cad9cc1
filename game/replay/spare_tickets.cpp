#include "game/replay/spare_tickets.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "engine/storage/atomic_file.h"

namespace game {
namespace {

std::int64_t MillisecondsOf(RoundTicket::Clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

}  // namespace

void SpareTickets::Load(const std::string& dataDirectory) {
    loaded_ = true;
    tickets_.clear();
    path_ = dataDirectory.empty() ? std::string() : dataDirectory + FileName;
    if (path_.empty()) return;
    const std::optional<std::string> text = engine::ReadWholeFile(path_);
    if (!text) return;
    std::string_view rest = *text;
    while (!rest.empty() && tickets_.size() < Kept) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::size_t bar = line.rfind('|');
        if (bar == std::string_view::npos) continue;
        std::int64_t received = 0;
        const std::string_view digits = line.substr(bar + 1);
        const auto [stop, status] = std::from_chars(digits.data(), digits.data() + digits.size(), received);
        if (status != std::errc() || stop != digits.data() + digits.size()) continue;
        // The id and seed read as the board's answer does.
        const std::optional<RoundTicket> ticket = RoundTicket::Parse(
            line.substr(0, bar), RoundTicket::Clock::time_point(std::chrono::duration_cast<RoundTicket::Clock::duration>(
                                     std::chrono::milliseconds(received))));
        if (ticket) tickets_.push_back(*ticket);
    }
}

void SpareTickets::DropStale(RoundTicket::Clock::time_point now) {
    const std::size_t before = tickets_.size();
    // A ticket from the future (a clock set back) has an age nobody knows.
    std::erase_if(tickets_, [now](const RoundTicket& ticket) { return now < ticket.received || now - ticket.received >= Lifetime; });
    if (tickets_.size() != before) Save();
}

bool SpareTickets::WantsMore(RoundTicket::Clock::time_point now) {
    DropStale(now);
    return tickets_.size() < Kept;
}

void SpareTickets::Add(RoundTicket ticket) {
    if (tickets_.size() >= Kept) return;
    tickets_.push_back(std::move(ticket));
    Save();
}

std::optional<RoundTicket> SpareTickets::Take(RoundTicket::Clock::time_point now) {
    DropStale(now);
    if (tickets_.empty()) return std::nullopt;
    const auto oldest = std::min_element(tickets_.begin(), tickets_.end(), [](const RoundTicket& left, const RoundTicket& right) {
        return left.received < right.received;
    });
    RoundTicket taken = *oldest;
    tickets_.erase(oldest);
    // Written before the round begins: a ticket is never dealt twice, even if the game is killed.
    Save();
    return taken;
}

void SpareTickets::Save() const {
    if (path_.empty()) return;
    std::string text;
    for (const RoundTicket& ticket : tickets_) {
        text += ticket.id + "|" + std::to_string(ticket.seed) + "|" + std::to_string(MillisecondsOf(ticket.received)) + "\n";
    }
    engine::WriteFileAtomically(path_, text);
}

}  // namespace game
