#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace chompstop::server {

// Decoding of one URL path segment. "+" stays a plus sign (it only means a space in query
// strings), and a "%" not followed by two hexadecimal digits makes the segment invalid
// rather than being passed through, so one name has one spelling.
class PercentDecoding {
public:
    static std::optional<std::string> Decode(std::string_view segment);
};

}  // namespace chompstop::server
