#include "host_policy.h"

#include <boost/algorithm/string/case_conv.hpp>

#include <locale>
#include <boost/asio/ip/address.hpp>

#include <algorithm>

namespace chompstop::server {
namespace {

// Names, hosts and setting values are compared in ASCII case.
std::string AsciiLowerCase(std::string_view text) { return boost::algorithm::to_lower_copy(std::string(text), std::locale::classic()); }


// "board.example." and "board.example" are one name.
std::string NormalName(std::string_view name) {
    if (!name.empty() && name.back() == '.') name.remove_suffix(1);
    return AsciiLowerCase(name);
}

struct Authority {
    std::string_view name;
    std::string_view port;  // empty when none was given
    bool ipv6 = false;
};

Authority Split(std::string_view host) {
    Authority authority;
    if (!host.empty() && host.front() == '[') {
        const auto close = host.find(']');
        authority.ipv6 = true;
        authority.name = host.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
        if (close != std::string_view::npos && close + 1 < host.size() && host[close + 1] == ':') {
            authority.port = host.substr(close + 2);
        }
        return authority;
    }
    const auto colon = host.rfind(':');
    authority.name = host.substr(0, colon);
    if (colon != std::string_view::npos) authority.port = host.substr(colon + 1);
    return authority;
}

bool IsAddress(std::string_view text) {
    boost::system::error_code error;
    boost::asio::ip::make_address(std::string(text), error);
    return !error;
}

}  // namespace

HostPolicy::HostPolicy(const std::vector<std::string>& allowedHosts) {
    for (const std::string& entry : allowedHosts) {
        const Authority authority = Split(entry);
        std::string normal = NormalName(authority.name);
        if (!authority.port.empty()) normal += ":" + std::string(authority.port);
        allowed_.push_back(std::move(normal));
    }
}

bool HostPolicy::IsHostEntry(std::string_view entry) {
    const Authority authority = Split(entry);
    if (authority.name.empty() || authority.ipv6) return false;
    const bool nameCharacters = std::all_of(authority.name.begin(), authority.name.end(), [](char character) {
        return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
               (character >= '0' && character <= '9') || character == '-' || character == '.';
    });
    const bool portDigits = std::all_of(authority.port.begin(), authority.port.end(),
                                        [](char character) { return character >= '0' && character <= '9'; });
    const bool hasPort = entry.find(':') != std::string_view::npos;
    return nameCharacters && portDigits && (!hasPort || !authority.port.empty()) && authority.port.size() <= 5;
}

bool HostPolicy::Allows(std::string_view host) const {
    if (host.empty()) return true;
    const Authority authority = Split(host);
    if (IsAddress(authority.name)) return true;
    const std::string name = NormalName(authority.name);
    if (name == "localhost") return true;
    const std::string withPort = name + ":" + std::string(authority.port);
    return std::any_of(allowed_.begin(), allowed_.end(), [&](const std::string& entry) {
        return entry == name || (!authority.port.empty() && entry == withPort);
    });
}

}  // namespace chompstop::server
