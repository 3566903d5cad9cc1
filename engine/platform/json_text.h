#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::platform {

// nlohmann::json::parse(text, nullptr, allowExceptions) without its filter-callback path: the same
// tree from the library's own tree builder, the same parse_error thrown when exceptions are
// allowed, and a discarded value otherwise. json::parse carries a second copy of the whole parser
// for the callback, which no caller of ours passes; going through sax_parse keeps it out of the
// page's program.
inline nlohmann::json ParseJson(std::string_view text, bool allowExceptions) {
    nlohmann::json result;
    nlohmann::detail::json_sax_dom_parser<nlohmann::json> builder(result, allowExceptions);
    if (!nlohmann::json::sax_parse(text, &builder) || builder.is_errored()) result = nlohmann::json(nlohmann::json::value_t::discarded);
    return result;
}

}  // namespace engine::platform
