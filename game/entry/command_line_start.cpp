#include "game/entry/command_line_start.h"

#include <cstdio>
#include <variant>

#include "game/flow/licence_notices.h"

namespace game {

std::optional<int> StartFromCommandLine(int argc, char** argv, GameOptions& options, engine::platform::DesktopOptions* desktop) {
    const CommandLineReading reading = ReadCommandLine(argc, argv, options, desktop);
    if (const auto* help = std::get_if<HelpRequested>(&reading)) {
        std::fputs(help->text.c_str(), stdout);
        return 0;
    }
    if (const auto* error = std::get_if<CommandLineError>(&reading)) {
        std::fprintf(stderr, "chompstop: %s\n", error->message.c_str());
        return 2;
    }
    if (options.licences) return LicenceNotices::Print(argc > 0 ? argv[0] : nullptr, stdout);
    return std::nullopt;
}

}  // namespace game
