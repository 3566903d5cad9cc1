#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chompstop::server {

// Which web pages may add scores (and take tickets, and send replays). A page elsewhere could
// make its visitors' browsers send an add (an image tag suffices), so a request is taken from a
// browser only when the browser says it comes from the service's own page or one of the
// allowed_origins: by its Sec-Fetch-Site header, by its Origin header, and, where a browser
// sends neither, by its Referer. A program that is no browser (the desktop game) sends none of
// these, and no page can make a browser leave out its User-Agent, which for every browser starts
// "Mozilla/"; so a request without such a User-Agent is no page's doing and is taken.
class OriginPolicy {
public:
    // What a request says about the page that made it; each header is absent or its value.
    struct Signals {
        std::optional<std::string_view> origin;
        std::optional<std::string_view> fetchSite;  // Sec-Fetch-Site
        std::optional<std::string_view> referer;
        std::optional<std::string_view> userAgent;
    };

    explicit OriginPolicy(const std::vector<std::string>& allowedOrigins);

    // Empty when the request is taken, else why not (for the 403's body). `host` is the
    // authority the client addressed (Host, or an absolute-form target).
    std::string_view Refusal(const Signals& signals, std::string_view host) const;

    // Whether `origin` is the service itself (the addressed authority under http or https) or listed.
    bool Allows(std::string_view origin, std::string_view host) const;

private:
    // Lower case, without the scheme's default port: "https://Board.example:443" -> "https://board.example".
    static std::string NormalForm(std::string_view origin);

    std::vector<std::string> allowed_;
};

}  // namespace chompstop::server
