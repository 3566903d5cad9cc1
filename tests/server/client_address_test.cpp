// Whom the service believes a request comes from, and which pages it takes adds from.
#include <gtest/gtest.h>

#include <boost/beast/http/fields.hpp>

#include "client_address.h"
#include "host_policy.h"
#include "origin_policy.h"

namespace chompstop::server {
namespace {

namespace http = boost::beast::http;
using boost::asio::ip::make_address;

// The headers are a list of pairs and not a map because a case may send the same name twice and
// their order matters.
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
        std::string_view origin;
        std::string_view host;
        bool allowed;
    };
    const std::vector<Case> cases = {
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
        EXPECT_EQ(test.policy.Allows(test.origin, test.host), test.allowed) << test.origin << " to " << test.host;
    }
}

TEST(OriginPolicyTest, BrowsersMustSayTheRequestComesFromTheServicesOwnPage) {
    const OriginPolicy policy({"https://play.example"});
    constexpr std::string_view browser = "Mozilla/5.0 (Linux; Android 14) Chrome/126.0 Mobile Safari/537.36";
    using Signals = OriginPolicy::Signals;
    struct Case {
        const char* what;
        Signals signals;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"the desktop game (libcurl, no headers at all)", {}, true},
        {"a program naming itself", {std::nullopt, std::nullopt, std::nullopt, "curl/7.88.1"}, true},
        {"the own page, fetch metadata", {std::nullopt, "same-origin", std::nullopt, browser}, true},
        {"the own page, a POST", {"https://board.example", "same-origin", std::nullopt, browser}, true},
        {"typed into the address bar", {std::nullopt, "none", std::nullopt, browser}, true},
        {"an image tag on another site", {std::nullopt, "cross-site", "https://evil.example/", browser}, false},
        {"an image tag on another port", {std::nullopt, "same-site", std::nullopt, browser}, false},
        {"a no-cors fetch on another site", {"https://evil.example", "cross-site", std::nullopt, browser}, false},
        {"a listed site's page, cors", {"https://play.example", "cross-site", std::nullopt, browser}, true},
        {"a listed site's image tag names nothing", {std::nullopt, "cross-site", "https://play.example/", browser}, false},
        {"an unknown fetch-site value", {std::nullopt, "weird", std::nullopt, browser}, false},
        // No fetch metadata (an older browser, or plain HTTP to a name): Origin, then Referer decide.
        {"old browser, own page's Referer", {std::nullopt, std::nullopt, "http://board.example/index.html", browser}, true},
        {"old browser, listed Referer", {std::nullopt, std::nullopt, "https://play.example/game?x=1", browser}, true},
        {"old browser, foreign Referer", {std::nullopt, std::nullopt, "https://evil.example/", browser}, false},
        {"old browser, lookalike Referer", {std::nullopt, std::nullopt, "https://board.example.evil.example/", browser}, false},
        {"old browser, Referer withheld", {std::nullopt, std::nullopt, std::nullopt, browser}, false},
        {"old browser, Referer not a URL", {std::nullopt, std::nullopt, "board.example", browser}, false},
        {"old browser, foreign Origin", {"https://evil.example", std::nullopt, std::nullopt, browser}, false},
        {"old browser, own Origin", {"http://board.example", std::nullopt, std::nullopt, browser}, true},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(policy.Refusal(test.signals, "board.example").empty(), test.taken) << test.what;
    }
}

TEST(HostPolicyTest, OnlyAddressesLocalhostAndListedNamesAreServed) {
    const HostPolicy none({});
    const HostPolicy listed({"Board.example", "play.example:8443"});
    struct Case {
        const HostPolicy& policy;
        std::string_view host;
        bool served;
    };
    const std::vector<Case> cases = {
        {none, "127.0.0.1:8080", true},
        {none, "192.0.2.4", true},
        {none, "[::1]:8080", true},
        {none, "[2001:db8::1]", true},
        {none, "localhost:8080", true},
        {none, "LOCALHOST", true},
        {none, "", true},  // HTTP/1.0 without Host: no browser
        {none, "rebind.example:8080", false},
        {none, "127.0.0.1.rebind.example", false},
        {none, "[evil", false},
        {none, "localhost.evil.example", false},
        {listed, "board.example", true},
        {listed, "BOARD.EXAMPLE:443", true},
        {listed, "board.example.", true},
        {listed, "play.example:8443", true},
        {listed, "play.example", false},
        {listed, "play.example:8080", false},
        {listed, "evil.board.example", false},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(test.policy.Allows(test.host), test.served) << test.host;
    }
    for (const std::string_view entry : {"board.example", "board.example:8443", "a-b.example"}) {
        EXPECT_TRUE(HostPolicy::IsHostEntry(entry)) << entry;
    }
    for (const std::string_view entry : {"", "board.example:", "board.example:x", "https://board.example", "a/b",
                                         "[::1]", "board.example:123456"}) {
        EXPECT_FALSE(HostPolicy::IsHostEntry(entry)) << entry;
    }
}

}  // namespace
}  // namespace chompstop::server
