#pragma once

// What the programs run from a command line do first: read it (flow/command_line.h), answer
// --help and --licences, and refuse what they do not understand.

#include <optional>

#include "game/flow/command_line.h"

namespace game {

// Fills `options` (and `desktop`, when the program has a window) from the command line; the exit
// code when the run ends here (0 after --help or --licences, 2 for a command line not understood).
std::optional<int> StartFromCommandLine(int argc, char** argv, GameOptions& options, engine::platform::DesktopOptions* desktop);

}  // namespace game
