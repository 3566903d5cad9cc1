#include "game/scenes/scene_settings.h"

#include "embedded_settings.h"

namespace game {

SceneSettings SceneSettings::Embedded(engine::Log& log) {
    SceneSettings settings;
    // The build read both files with the same reader, so only a value can be refused here; the
    // compiled-in text keeps each setting on its line of the file.
    settings.leaderboard = LeaderboardSettings::Parse(embedded::leaderboardSettings, log, "built-in leaderboard settings");
    settings.adverts = AdvertSettings::Parse(embedded::advertSettings, log, "built-in advert settings");
    return settings;
}

}  // namespace game
