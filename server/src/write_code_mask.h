#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace chompstop::server {

// Keeps the write code out of the log in whatever form a client sent it: as it is, in any
// letter case, percent-encoded (once or more), or as a near miss, which would give most of it
// away. The target is read as the router would read it, percent-decoded, and every run of
// letters and digits that shares six characters in a row with the code is masked, as is the
// code position of a leaderboard path (`/lb/<code>/…`), whatever stands there.
class WriteCodeMask {
public:
    explicit WriteCodeMask(std::string_view writeCode);

    // `target` as it may be logged, into `masked`, which keeps its capacity from one request to
    // the next.
    void MaskInto(std::string& masked, std::string_view target) const;

    static constexpr std::string_view mask = "<code>";

private:
    bool SharesPieceWithCode(std::uint64_t piece) const;

    // Every six-character piece of the code, lower case, packed into an integer, sorted.
    std::vector<std::uint64_t> pieces_;
};

}  // namespace chompstop::server
