#pragma once

#include <string>

namespace engine {

// The names the engine shows and writes on the game's behalf, handed in by the game at start.
struct ProgramIdentity {
    // The window's title.
    std::string title;
    // The per-user data folder's name: $XDG_DATA_HOME/<dataFolder> (see ResolveDataDirectory).
    std::string dataFolder;
    // The first line of the preferences file, which names its format.
    std::string preferencesHeader;
    // The page's family names for the display and the text font: its own text (the name field
    // over the game's) is set in them.
    std::string displayFontFamily;
    std::string textFontFamily;
};

}  // namespace engine
