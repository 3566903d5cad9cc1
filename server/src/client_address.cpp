#include "client_address.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace chompstop::server {
namespace http = boost::beast::http;
namespace ip = boost::asio::ip;

namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// "192.0.2.1", "192.0.2.1:4711", "[2001:db8::1]", "[2001:db8::1]:4711" or a bare IPv6 address.
std::optional<ip::address> AddressOf(std::string_view text) {
    text = Trimmed(text);
    // Quotes go before brackets, because a Forwarded value with a port or an IPv6 address comes as
    // a quoted string around them.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        text = text.substr(1, close - 1);
    } else if (std::count(text.begin(), text.end(), ':') == 1) {
        // Exactly one colon means IPv4 with a port; a bare IPv6 address has at least two and stays
        // whole.
        text = text.substr(0, text.find(':'));
    }
    boost::system::error_code error;
    // The error_code overload reports malformed text without throwing, so a bad header gives an
    // empty result.
    const auto address = ip::make_address(std::string(text), error);
    if (error) return std::nullopt;
    return ClientAddress::Plain(address);
}

// Splits every field of `name` at commas, in the order the hops added them.
std::vector<std::string_view> ElementsOf(const http::fields& headers, std::string_view name) {
    // The views point into the header fields, so they are valid only as long as `headers` is
    // unchanged.
    std::vector<std::string_view> elements;
    for (auto [field, end] = headers.equal_range(name); field != end; ++field) {
        std::string_view value = field->value();
        for (;;) {
            const auto comma = value.find(',');
            // Without a comma this takes the whole rest. Empty elements are kept; they parse as no
            // address and so end the walk in Of().
            elements.push_back(value.substr(0, comma));
            if (comma == std::string_view::npos) break;
            value.remove_prefix(comma + 1);
        }
    }
    return elements;
}

// The for= parameter of one Forwarded element ("for=192.0.2.1;proto=https"), or empty.
std::string_view ForwardedFor(std::string_view element) {
    for (;;) {
        const auto semicolon = element.find(';');
        const std::string_view pair = Trimmed(element.substr(0, semicolon));
        // The name is matched in either case, and a "for=" with nothing after it is passed over.
        if (pair.size() > 4 && (pair[0] == 'f' || pair[0] == 'F') && (pair[1] == 'o' || pair[1] == 'O') &&
            (pair[2] == 'r' || pair[2] == 'R') && pair[3] == '=') {
            return pair.substr(4);
        }
        if (semicolon == std::string_view::npos) return {};
        element.remove_prefix(semicolon + 1);
    }
}

}  // namespace

ClientAddress::ClientAddress(const std::vector<std::string>& trustedProxies, ProxyHeader header)
    : header_(header) {
    for (const std::string& text : trustedProxies) trusted_.push_back(Plain(ip::make_address(text)));
}

ip::address ClientAddress::Plain(const ip::address& address) {
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address.to_v6());
    }
    return address;
}

bool ClientAddress::Trusts(const ip::address& address) const {
    return std::find(trusted_.begin(), trusted_.end(), Plain(address)) != trusted_.end();
}

std::string ClientAddress::Of(const ip::address& peer, const http::fields& headers) const {
    ip::address current = Plain(peer);
    if (!Trusts(current)) return current.to_string();
    const bool forwarded = header_ == ProxyHeader::Forwarded;
    std::vector<std::string_view> hops = ElementsOf(headers, forwarded ? "Forwarded" : "X-Forwarded-For");
    // The last entry was added by the nearest proxy; walk back while the hop that reported an
    // entry is one we trust.
    for (auto hop = hops.rbegin(); hop != hops.rend() && Trusts(current); ++hop) {
        const auto address = AddressOf(forwarded ? ForwardedFor(*hop) : *hop);
        if (!address) break;
        current = *address;
    }
    return current.to_string();
}

}  // namespace chompstop::server
