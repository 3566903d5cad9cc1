#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// A sound made by the program instead of read from a file: the clip's name (its file is
// <name>.wav) and a function that makes the WAV file's bytes. A platform that would rather not
// download sound files (the web page) is handed the game's recipes and makes the clips itself.
struct SoundRecipe {
    std::string name;
    std::function<std::vector<std::uint8_t>()> makeWav;
};

}  // namespace engine
