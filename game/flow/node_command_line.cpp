// The command line of the WebAssembly program for Node.js. That build exists to play recorded
// rounds in the page's own code, for the test that compares them with the native build frame by
// frame; Emscripten has no Boost.Program_options to link, and a port of it for five options would
// be a second option parser to keep in step with the first. So this one reads only what that
// build is for, by whole name, and refuses everything else in words that say so.
#include <string_view>

#include "game/flow/command_line.h"

namespace game {
namespace {

constexpr const char* help =
    "usage: chompstop-node --headless --replay FILE [--hashes] [--assets DIR] [--verbose]\n"
    "  plays a recorded round in the page's WebAssembly and prints its JSON line; --hashes also\n"
    "  prints the state hash of every frame, --assets names the built assets folder, --verbose\n"
    "  prints the log. The native program (chompstop --help) takes every other option.\n";

constexpr const char* onlyThese = " (this build takes only --headless, --replay FILE, --hashes, --assets DIR and --verbose)";

}  // namespace

CommandLineReading ReadCommandLine(int argc, const char* const* argv, GameOptions& options,
                                   engine::platform::DesktopOptions* desktop) {
    static_cast<void>(desktop);
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (argument == "--help") return HelpRequested{help};
    }
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--hashes") {
            options.hashes = true;
        } else if (argument == "--verbose") {
            options.verbose = true;
        } else if (argument == "--replay" || argument == "--assets") {
            if (index + 1 >= argc || std::string_view(argv[index + 1]).empty())
                return CommandLineError{std::string(argument) + " needs a value" + onlyThese};
            (argument == "--replay" ? options.replayPath : options.assetDirectory) = argv[++index];
        } else {
            return CommandLineError{"\"" + std::string(argument) + "\" is not an option here" + onlyThese};
        }
    }
    if (!options.headless || options.replayPath.empty())
        return CommandLineError{std::string("this build only plays recorded rounds: give --headless --replay FILE")};
    return std::monostate{};
}

}  // namespace game
