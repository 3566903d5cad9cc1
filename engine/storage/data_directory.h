#pragma once

#include <string>

namespace engine {

// The per-installation directory for the save files and preferences: the given override if any,
// otherwise $XDG_DATA_HOME/<folderName>, otherwise ~/.local/share/<folderName> (the folder name
// is the program's, ProgramIdentity::dataFolder). Created if missing. Returns an empty string if
// no directory can be made.
std::string ResolveDataDirectory(const std::string& overridePath, const std::string& folderName);

}  // namespace engine
