/*
 * Works out a request's host and target from its head, or sets a problem text. The checks stop at
 * the first problem and may leave the host or target unset, so the problem has to be looked at
 * first.
 */
#include "request_head.h"

#include <algorithm>
#include <iterator>

namespace chompstop::server {
namespace http = boost::beast::http;

namespace {

// Covers names, ports, percent escapes and bracketed IPv6 addresses; '@', '/' and blanks are left
// out, so an authority with user information is refused.
bool IsAuthorityCharacter(char character) {
    static constexpr std::string_view others = "-._~!$&'()*+,;=:%[]";
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
           (character >= '0' && character <= '9') || others.find(character) != std::string_view::npos;
}

// Only the target is lowered, so the scheme must be given in lower case.
bool StartsWithScheme(std::string_view target, std::string_view scheme) {
    if (target.size() < scheme.size()) return false;
    for (std::size_t index = 0; index < scheme.size(); ++index) {
        char character = target[index];
        if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
        if (character != scheme[index]) return false;
    }
    return true;
}

}  // namespace

RequestHead::RequestHead(const http::request_header<>& head) {
    if (head.find(http::field::transfer_encoding) != head.end()) {
        problem_ = "Transfer-Encoding is not accepted";
        return;
    }
    const auto hosts = head.equal_range(http::field::host);
    const auto hostCount = std::distance(hosts.first, hosts.second);
    if (hostCount > 1) {
        problem_ = "more than one Host";
        return;
    }
    // HTTP/1.0 requests may come without a Host.
    if (hostCount == 0 && head.version() >= 11) {
        problem_ = "Host is missing";
        return;
    }
    if (hostCount == 1) {
        host_ = hosts.first->value();
        if (!std::all_of(host_.begin(), host_.end(), IsAuthorityCharacter)) {
            problem_ = "Host is malformed";
            return;
        }
    }
    target_ = head.target();
    for (const std::string_view scheme : {"http://", "https://"}) {
        if (!StartsWithScheme(target_, scheme)) continue;
        const std::string_view rest = target_.substr(scheme.size());
        const auto end = std::min(rest.find('/'), rest.find('?'));
        const std::string_view authority = rest.substr(0, end);
        if (authority.empty() || !std::all_of(authority.begin(), authority.end(), IsAuthorityCharacter)) {
            problem_ = "the target's authority is malformed";
            return;
        }
        // The authority in an absolute target overrides the Host header.
        host_ = authority;
        // "http://host" and "http://host?query" name the root.
        target_ = end != std::string_view::npos && rest[end] == '/' ? rest.substr(end) : std::string_view("/");
        return;
    }
    // Other forms without a leading slash, such as "*" or "host:443", pass unchanged.
    if (!target_.empty() && target_.front() != '/' && target_.find("://") != std::string_view::npos) {
        problem_ = "only http and https targets are served";
    }
}

}  // namespace chompstop::server
