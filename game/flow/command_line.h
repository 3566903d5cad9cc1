#pragma once

// What a run of the game was asked for on its command line, and the reader that fills it in.
// The native builds read every option with Boost.Program_options from one table (command_line.cpp),
// which also writes --help. The Node.js build of the WebAssembly program has no Boost and reads
// only the few options it takes (node_command_line.cpp); the page takes none (its query instead).

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine::platform {
struct DesktopOptions;
}

namespace game {

struct GameOptions {
    bool headless = false;
    bool autoplay = false;
    bool verbose = false;
    bool licences = false;
    // Frames to run; below 0, the mode's own default (600 headless, endless in the window).
    long long frames = -1;
    int rounds = 1;
    // The random source's seed: fixed by --seed (or the page's ?autoplay=SEED), otherwise drawn
    // from the platform's entropy at every start, so that no two games are dealt alike.
    std::optional<unsigned long long> seed;
    std::string dataDirectory;
    std::string leaderboardUrl;
    // Certificates the leaderboard's https address is checked against instead of the system's.
    std::string certificateAuthorities;
    // Without a window: frames at the wall clock's pace rather than as fast as they run, so that
    // a round lasts as long as on a device and keeps its ticket.
    bool realTime = false;
    // The bot stops tapping this far into a round (its own default otherwise), so that it soon ends.
    std::optional<double> giveUpAfterSeconds;
    std::vector<std::string> skins;
    // The bot's first round is the day's, from the menu's Today's sharks.
    bool daily = false;
    // The share of adverts the built-in service serves, for this run (settings file otherwise).
    std::optional<double> advertFill;
    std::string replayPath;
    bool hashes = false;
    std::string keepRoundsDirectory;
    std::string assetDirectory;
};

// What the command line asks for: a run, the help text (to print on standard output, exit 0), or
// a one-line reason why it is not understood (to print on standard error, exit 2).
struct HelpRequested {
    std::string text;
};
struct CommandLineError {
    std::string message;
};
using CommandLineReading = std::variant<std::monostate, HelpRequested, CommandLineError>;

// Fills `options`, and `desktop` when the build has a window and is given one, from argv[1..].
// Returns std::monostate when the run can go ahead. A later option of the same name replaces an
// earlier one; --press adds a press each time.
CommandLineReading ReadCommandLine(int argc, const char* const* argv, GameOptions& options,
                                   engine::platform::DesktopOptions* desktop);

}  // namespace game
