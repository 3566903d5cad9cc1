#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chompstop::server {

// Which web pages may add scores. A browser names the page that makes a cross-site request in
// its Origin header, so a page elsewhere cannot add scores through its visitors (with an image
// tag, say). Allowed: requests without Origin (a same-origin GET sends none, nor does the
// desktop game), the service's own address (the authority the client addressed, from Host or
// an absolute-form target), and the origins of the allowed_origins setting.
class OriginPolicy {
public:
    explicit OriginPolicy(const std::vector<std::string>& allowedOrigins);

    bool Allows(std::optional<std::string_view> origin, std::string_view host) const;

private:
    // Lower case, without the scheme's default port: "https://Board.example:443" -> "https://board.example".
    static std::string NormalForm(std::string_view origin);

    std::vector<std::string> allowed_;
};

}  // namespace chompstop::server
