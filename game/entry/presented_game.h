#pragma once

// What a window or a page presents the game with, for the entries that have one.

#include <string>

#include "engine/platform/presentation/presentation.h"

namespace game {

// Its assets (`defaultAssets` unless --assets named them), the scale its art was rasterised at,
// the frames to keep and the sound's bindings.
void PresentTheGame(engine::platform::PresentationOptions& presentation, engine::platform::FrameCaptures* captures,
                    const std::string& defaultAssets);

}  // namespace game
