// Whom the service believes a request comes from, and which pages it takes adds from.
#include <gtest/gtest.h>

#include <boost/beast/http/fields.hpp>

#include "client_address.h"
#include "origin_policy.h"

namespace chompstop::server {
namespace {

namespace http = boost::beast::http;
using boost::asio::ip::make_address;

struct ForwardingCase {
    const char* peer;
    std::vector<std::pair<const char*, const char*>> headers;
    const char* expected;
};

TEST(ClientAddressTest, ForwardingHeadersAreBelievedOnlyHopByHopFromTrustedProxies) {
    const ClientAddress addresses({"10.0.0.1", "10.0.0.2", "::1"});
    const std::vector<ForwardingCase> cases = {
        {"192.0.2.9", {{"X-Forwarded-For", "203.0.113.5"}}, "192.0.2.9"},  // not a proxy of ours
        {"10.0.0.1", {}, "10.0.0.1"},
        {"10.0.0.1", {{"X-Forwarded-For", "203.0.113.5"}}, "203.0.113.5"},
        {"::ffff:10.0.0.1", {{"X-Forwarded-For", "203.0.113.5"}}, "203.0.113.5"},
        {"::1", {{"X-Forwarded-For", "2001:db8::5"}}, "2001:db8::5"},
        // The client's own claim comes first; only the hop our proxy added counts.
        {"10.0.0.1", {{"X-Forwarded-For", "6.6.6.6, 203.0.113.5"}}, "203.0.113.5"},
        // Two trusted proxies in a row: the walk goes past both.
        {"10.0.0.1", {{"X-Forwarded-For", "203.0.113.5, 10.0.0.2"}}, "203.0.113.5"},
        {"10.0.0.1", {{"X-Forwarded-For", "6.6.6.6"}, {"X-Forwarded-For", "203.0.113.5:4711"}}, "203.0.113.5"},
        // Garbage stops the walk at the last hop that can be believed.
        {"10.0.0.1", {{"X-Forwarded-For", "unknown"}}, "10.0.0.1"},
        {"10.0.0.1", {{"X-Forwarded-For", "203.0.113.5, 10.0.0.2, junk"}}, "10.0.0.1"},
        {"10.0.0.1", {{"X-Forwarded-For", ""}}, "10.0.0.1"},
        // Forwarded is not the header these proxies set, so a client's own is never believed.
        {"10.0.0.1", {{"Forwarded", "for=198.51.100.7"}, {"X-Forwarded-For", "203.0.113.5"}}, "203.0.113.5"},
        {"10.0.0.1", {{"Forwarded", "for=198.51.100.7"}}, "10.0.0.1"},
    };
    for (const ForwardingCase& test : cases) {
        http::fields headers;
        for (const auto& [name, value] : test.headers) headers.insert(name, value);
        EXPECT_EQ(addresses.Of(make_address(test.peer), headers), test.expected) << test.peer;
    }
    EXPECT_EQ(ClientAddress({}).Of(make_address("10.0.0.1"), http::fields{}), "10.0.0.1");
}

TEST(ClientAddressTest, BehindAProxyThatSetsForwardedOnlyItsForParametersCount) {
    const ClientAddress addresses({"10.0.0.1", "10.0.0.2"}, ClientAddress::ProxyHeader::Forwarded);
    const std::vector<ForwardingCase> cases = {
        {"10.0.0.1", {{"Forwarded", "for=198.51.100.7;proto=https"}}, "198.51.100.7"},
        // X-Forwarded-For is never read here, whatever a client put in it.
        {"10.0.0.1", {{"X-Forwarded-For", "203.0.113.5"}}, "10.0.0.1"},
        {"10.0.0.1", {{"Forwarded", "for=198.51.100.7"}, {"X-Forwarded-For", "203.0.113.5"}}, "198.51.100.7"},
        // for= may be quoted, bracketed, with a port; the client's own element comes first.
        {"10.0.0.1", {{"Forwarded", "for=6.6.6.6, For=\"[2001:db8::1]:4711\";by=10.0.0.1"}}, "2001:db8::1"},
        {"10.0.0.1", {{"Forwarded", "for=203.0.113.5, for=10.0.0.2"}}, "203.0.113.5"},
        {"10.0.0.1", {{"Forwarded", "for=_hidden"}}, "10.0.0.1"},
        {"10.0.0.1", {{"Forwarded", "proto=https"}}, "10.0.0.1"},
        {"192.0.2.9", {{"Forwarded", "for=203.0.113.5"}}, "192.0.2.9"},
    };
    for (const ForwardingCase& test : cases) {
        http::fields headers;
        for (const auto& [name, value] : test.headers) headers.insert(name, value);
        EXPECT_EQ(addresses.Of(make_address(test.peer), headers), test.expected) << test.peer;
    }
}

TEST(OriginPolicyTest, OnlyTheServiceItselfAndListedSitesMayAdd) {
    const OriginPolicy ownOnly({});
    const OriginPolicy listed({"https://Chompstop.example", "http://play.example:8080"});
    struct Case {
        const OriginPolicy& policy;
        std::optional<std::string_view> origin;
        std::string_view host;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {ownOnly, std::nullopt, "board.example", true},
        {ownOnly, "https://board.example", "board.example", true},
        {ownOnly, "http://board.example:8080", "board.example:8080", true},
        {ownOnly, "https://board.example", "board.example:443", true},
        {ownOnly, "https://BOARD.example", "board.example", true},
        {ownOnly, "https://board.example:8443", "board.example", false},
        {ownOnly, "https://evil.example", "board.example", false},
        {ownOnly, "https://board.example.evil.example", "board.example", false},
        {ownOnly, "null", "board.example", false},
        {ownOnly, "", "board.example", false},
        {ownOnly, "https://board.example", "", false},
        {listed, "https://chompstop.example", "board.example", true},
        {listed, "https://chompstop.example:443", "board.example", true},
        {listed, "http://chompstop.example", "board.example", false},
        {listed, "http://play.example:8080", "board.example", true},
        {listed, "http://play.example", "board.example", false},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(test.policy.Allows(test.origin, test.host), test.allowed)
            << (test.origin ? *test.origin : "(none)") << " to " << test.host;
    }
}

}  // namespace
}  // namespace chompstop::server
