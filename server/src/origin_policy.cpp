#include "origin_policy.h"

#include <boost/algorithm/string/case_conv.hpp>

#include <locale>
#include <algorithm>

namespace chompstop::server {
namespace {

// Names, hosts and setting values are compared in ASCII case.
std::string AsciiLowerCase(std::string_view text) { return boost::algorithm::to_lower_copy(std::string(text), std::locale::classic()); }


std::string WithoutSuffix(std::string text, std::string_view suffix) {
    if (text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0) {
        text.resize(text.size() - suffix.size());
    }
    return text;
}

// The origin part of a URL: "https://board.example/play/?x" -> "https://board.example"; empty
// when it has none.
std::string_view OriginOfUrl(std::string_view url) {
    const auto scheme = url.find("://");
    if (scheme == std::string_view::npos) return {};
    const auto end = url.find_first_of("/?#", scheme + 3);
    return url.substr(0, end);
}

constexpr std::string_view fromOtherSite = "Forbidden: adds are not taken from this site\n";
constexpr std::string_view fromUnnamedPage =
    "Forbidden: the browser did not say which page sent this request, and adds are taken from this "
    "site's own page only\n";

}  // namespace

OriginPolicy::OriginPolicy(const std::vector<std::string>& allowedOrigins) {
    for (const std::string& origin : allowedOrigins) allowed_.push_back(NormalForm(origin));
}

std::string OriginPolicy::NormalForm(std::string_view origin) {
    std::string text = AsciiLowerCase(origin);
    if (text.rfind("http://", 0) == 0) return WithoutSuffix(std::move(text), ":80");
    if (text.rfind("https://", 0) == 0) return WithoutSuffix(std::move(text), ":443");
    return text;
}

bool OriginPolicy::Allows(std::string_view origin, std::string_view host) const {
    const std::string page = NormalForm(origin);
    if (std::find(allowed_.begin(), allowed_.end(), page) != allowed_.end()) return true;
    // The page came from this very service: the same authority under http or https (TLS may
    // end at a proxy in front, so the service cannot tell which scheme the browser used).
    const std::string addressed = AsciiLowerCase(host);
    if (addressed.empty()) return false;
    for (const std::string_view scheme : {"http://", "https://"}) {
        if (page == NormalForm(std::string(scheme) + addressed)) return true;
    }
    return false;
}

std::string_view OriginPolicy::Refusal(const Signals& signals, std::string_view host) const {
    if (signals.origin && !Allows(*signals.origin, host)) return fromOtherSite;
    if (signals.fetchSite) {
        // The browser's own word. "none" is the player typing the address or following a bookmark.
        if (*signals.fetchSite == "same-origin" || *signals.fetchSite == "none") return {};
        // Another site's page (or another port of this one): taken only from a listed site's
        // page, which names itself in Origin (checked above). An image tag or a no-cors fetch
        // names nothing.
        return signals.origin ? std::string_view() : fromOtherSite;
    }
    if (signals.origin) return {};
    // Neither header: a program that is no browser, or a browser that sends no fetch metadata
    // (an older one, or any over plain HTTP to a name, where browsers leave it out).
    const bool browser = signals.userAgent && signals.userAgent->substr(0, 8) == "Mozilla/";
    if (!browser) return {};
    if (signals.referer) {
        const std::string_view page = OriginOfUrl(*signals.referer);
        if (!page.empty() && Allows(page, host)) return {};
    }
    return fromUnnamedPage;
}

}  // namespace chompstop::server
