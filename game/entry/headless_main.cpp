// chompstop without a window (a build without the desktop backend, and the WebAssembly program for
// Node.js): `--headless` runs the game without a window or a sound device, on a fixed frame step,
// for tests, benchmarks and the autoplay tool, or plays a recorded round with --replay.
#include <cstdio>
#include <optional>

#include "game/entry/command_line_start.h"
#include "game/entry/headless_run.h"

int main(int argc, char** argv) {
    game::GameOptions options;
    if (const std::optional<int> exit = game::StartFromCommandLine(argc, argv, options, nullptr)) return *exit;
    if (!options.headless) {
        std::fputs("chompstop: this build has no window (built without CHOMPSTOP_DESKTOP); run with --headless\n", stderr);
        return 2;
    }
    return game::RunHeadless(options, "assets");
}
