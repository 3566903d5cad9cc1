#include "origin_policy.h"

#include <algorithm>

namespace chompstop::server {
namespace {

std::string LowerCase(std::string_view text) {
    std::string lowered(text);
    for (char& character : lowered) {
        if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
    }
    return lowered;
}

std::string WithoutSuffix(std::string text, std::string_view suffix) {
    if (text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0) {
        text.resize(text.size() - suffix.size());
    }
    return text;
}

}  // namespace

OriginPolicy::OriginPolicy(const std::vector<std::string>& allowedOrigins) {
    for (const std::string& origin : allowedOrigins) allowed_.push_back(NormalForm(origin));
}

std::string OriginPolicy::NormalForm(std::string_view origin) {
    std::string text = LowerCase(origin);
    if (text.rfind("http://", 0) == 0) return WithoutSuffix(std::move(text), ":80");
    if (text.rfind("https://", 0) == 0) return WithoutSuffix(std::move(text), ":443");
    return text;
}

bool OriginPolicy::Allows(std::optional<std::string_view> origin, std::string_view host) const {
    if (!origin) return true;
    const std::string page = NormalForm(*origin);
    if (std::find(allowed_.begin(), allowed_.end(), page) != allowed_.end()) return true;
    // The page came from this very service: the same authority under http or https (TLS may
    // end at a proxy in front, so the service cannot tell which scheme the browser used).
    const std::string addressed = LowerCase(host);
    if (addressed.empty()) return false;
    for (const std::string_view scheme : {"http://", "https://"}) {
        if (page == NormalForm(std::string(scheme) + addressed)) return true;
    }
    return false;
}

}  // namespace chompstop::server
