#pragma once

#include <cstdint>
#include <string>

namespace chompstop::server {

struct BoardEntry {
    std::string name;
    std::int32_t score = 0;

    bool operator==(const BoardEntry&) const = default;
};

}  // namespace chompstop::server
