#pragma once

#include <cstdio>

namespace game {

// `chompstop --licences`: the game's licence and the notices of the other projects this build
// contains, as the build wrote them beside the program (tools/licences/notices.py makes the file
// from what the programs link and carry, so it cannot be compiled into them).
class LicenceNotices {
public:
    static constexpr const char* FileName = "THIRD-PARTY-NOTICES";

    // Copies the notices beside the program (found through /proc/self/exe, else `programPath`) to
    // `out`: 0, or 1 with the reason on standard error.
    static int Print(const char* programPath, std::FILE* out);
};

}  // namespace game
