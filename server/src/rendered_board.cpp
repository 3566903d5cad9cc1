#include "rendered_board.h"

namespace chompstop::server {
namespace {

std::string ResponseWith(const std::string& body, bool keepAlive) {
    std::string response =
        "HTTP/1.1 200 OK\r\n"
        "Content-Type: text/plain; charset=utf-8\r\n"
        "X-Content-Type-Options: nosniff\r\n"
        "Cache-Control: no-store\r\n";
    // HTTP/1.1 connections persist by default, so only closing is announced.
    if (!keepAlive) response += "Connection: close\r\n";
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
        replaysBody += entry.name;
        replaysBody += '|';
        replaysBody += std::to_string(entry.score);
        replaysBody += '|';
        replaysBody += entry.replayRoundId;
        if (entry.replayVersion) {
            replaysBody += '|';
            replaysBody += std::to_string(*entry.replayVersion);
            // A field of its own after the version, which readers of four fields never look at.
            if (entry.playedOffline) replaysBody += "|offline";
        }
        replaysBody += '\n';
    }
    entryCount = entries.size();
    if (!entries.empty()) lowestScore = entries.back().score;
    keepAliveResponse = ResponseWith(body, true);
    closingResponse = ResponseWith(body, false);
}

}  // namespace chompstop::server
