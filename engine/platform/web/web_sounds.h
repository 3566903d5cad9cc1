#pragma once

#include <string>

namespace engine::platform {

// Synthesises the game's clips (the recipes of tools/sound) into <directory>/<name>.wav, where
// the audio output reads them. The page downloads no sound files: the recipes are a few
// kilobytes of code, the clips several hundred kilobytes of samples.
bool WriteSynthesisedSounds(const std::string& directory, std::string& error);

}  // namespace engine::platform
