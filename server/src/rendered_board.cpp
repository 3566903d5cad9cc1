#include "rendered_board.h"

namespace chompstop::server {
namespace {

std::string response_with(const std::string& body, bool keep_alive) {
    std::string response =
        "HTTP/1.1 200 OK\r\n"
        "Content-Type: text/plain; charset=utf-8\r\n"
        "X-Content-Type-Options: nosniff\r\n"
        "Cache-Control: no-store\r\n";
    if (!keep_alive) response += "Connection: close\r\n";
    response += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    response += body;
    return response;
}

}  // namespace

RenderedBoard::RenderedBoard(const std::vector<BoardEntry>& entries) {
    for (const BoardEntry& entry : entries) {
        body += entry.name;
        body += '|';
        body += std::to_string(entry.score);
        body += '\n';
        replays_body += entry.name;
        replays_body += '|';
        replays_body += std::to_string(entry.score);
        replays_body += '|';
        replays_body += entry.replay_round_id;
        replays_body += '\n';
    }
    entry_count = entries.size();
    if (!entries.empty()) lowest_score = entries.back().score;
    keep_alive_response = response_with(body, true);
    closing_response = response_with(body, false);
}

}  // namespace chompstop::server
