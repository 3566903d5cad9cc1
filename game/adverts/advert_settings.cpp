#include "game/adverts/advert_settings.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/settings_text.h"

namespace game {
namespace {

bool IsGameId(std::string_view text) {
    return text.size() == 7 && std::all_of(text.begin(), text.end(), [](char character) { return character >= '0' && character <= '9'; });
}

}  // namespace

std::optional<AdvertSettings> AdvertSettings::Parse(std::string_view text, engine::Log& log) {
    const auto settings = engine::ParseSettingsText(text);
    const auto found = settings.find("game_id");
    const std::optional<std::string> gameId =
        found == settings.end() ? std::nullopt : std::optional<std::string>(found->second);
    if (!gameId || !IsGameId(*gameId)) {
        log.Error("Advert setting game_id is missing or malformed: seven decimal digits");
        return std::nullopt;
    }
    return AdvertSettings{*gameId};
}

std::optional<AdvertSettings> AdvertSettings::LoadFile(const std::string& path, engine::Log& log) {
    const std::optional<std::string> text = engine::ReadWholeFile(path);
    if (!text) {
        log.Error("The advert settings file " + path + " could not be read");
        return std::nullopt;
    }
    return Parse(*text, log);
}

}  // namespace game
