/*
 * Parses the leaderboard and advert settings from data compiled into the build; sounds and layouts
 * keep their member defaults.
 */
#include "game/scenes/scene_settings.h"

#include "embedded_settings.h"

namespace game {

SceneSettings SceneSettings::Embedded(engine::Log& log) {
    SceneSettings settings;
    settings.leaderboard = LeaderboardSettings::Parse(embedded::leaderboardSettings, log);
    settings.adverts = AdvertSettings::Parse(embedded::advertSettings, log);
    return settings;
}

}  // namespace game
