#include "game/entry/presented_game.h"

#include "game/effects/audio_manager.h"
#include "game/effects/sound_bank.h"

namespace game {

void PresentTheGame(engine::platform::PresentationOptions& presentation, engine::platform::FrameCaptures* captures,
                    const std::string& defaultAssets) {
    if (presentation.assetDirectory.empty()) presentation.assetDirectory = defaultAssets;
    presentation.captures = captures;
    // The sharks' parts file carries the scale the art was rasterised at.
    presentation.artScaleFile = "shark/shark_parts.json";
    // The quick-kill chain rises in pitch through its mixer group.
    presentation.groupPitch = {{std::string(SoundBank::QuickKillGroup), std::string(AudioManager::DoubleEffectPitchParameter)}};
}

}  // namespace game
