#pragma once

#include <memory>
#include <optional>

#include "game/adverts/advert_settings.h"
#include "game/effects/sound_bank.h"
#include "game/highscores/leaderboard_settings.h"
#include "game/scenes/scene_layout.h"

namespace engine {
class Log;
}

namespace game {

// What the scenes are built with besides code: the build's settings for the leaderboard and the
// advertising service, the game's sounds and the interface layouts.
struct SceneSettings {
    std::optional<LeaderboardSettings> leaderboard;
    std::optional<AdvertSettings> adverts;
    std::shared_ptr<const SoundBank> sounds = std::make_shared<SoundBank>();
    std::shared_ptr<const SceneLayouts> layouts = std::make_shared<SceneLayouts>(SceneLayouts::Embedded());

    // The settings compiled into this build from the files under config/.
    static SceneSettings Embedded(engine::Log& log);
};

}  // namespace game
