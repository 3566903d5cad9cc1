#pragma once

#include <string>

namespace engine {

// The per-installation directory for the save files and preferences: the given override if any,
// otherwise $XDG_DATA_HOME/chompstop, otherwise ~/.local/share/chompstop. Created if missing.
// Returns an empty string if no directory can be made.
std::string ResolveDataDirectory(const std::string& overridePath = {});

}  // namespace engine
