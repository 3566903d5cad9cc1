#include "game/adverts/advert_settings.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/settings_text.h"

namespace game {
namespace {

bool IsGameId(std::string_view text) {
    return text.size() == 7 && std::all_of(text.begin(), text.end(), [](char character) { return character >= '0' && character <= '9'; });
}

}  // namespace

// The file is the game's alone, so a key outside these is a slip (fill_rat=0) rather than
// another program's setting.
constexpr std::string_view advertKeys[] = {"game_id", "fill_rate"};

std::optional<AdvertSettings> AdvertSettings::Parse(std::string_view text, engine::Log& log, std::string origin) {
    std::string error;
    const std::optional<engine::SettingsText> settings = engine::SettingsText::Parse(text, std::move(origin), error, advertKeys);
    if (!settings) {
        log.Error(error);
        return std::nullopt;
    }
    return FromSettings(*settings, log);
}

std::optional<AdvertSettings> AdvertSettings::FromSettings(const engine::SettingsText& settings, engine::Log& log) {
    const engine::SettingsEntry* gameId = settings.Find("game_id");
    if (!gameId) {
        log.Error(settings.Origin() + ": game_id is missing: expected seven decimal digits");
        return std::nullopt;
    }
    if (!IsGameId(gameId->value)) {
        log.Error(settings.ErrorAt(*gameId, "game_id: expected seven decimal digits"));
        return std::nullopt;
    }
    AdvertSettings parsed{gameId->value};
    if (const engine::SettingsEntry* fill = settings.Find("fill_rate")) {
        if (const std::optional<double> rate = ParseFillRate(fill->value))
            parsed.fillRate = *rate;
        else
            log.Error(settings.ErrorAt(*fill, "fill_rate: expected a number from 0 to 1; every advert is served"));
    }
    return parsed;
}

std::optional<double> AdvertSettings::ParseFillRate(std::string_view text) {
    // Digits with at most one decimal point; no signs, exponents or words such as "nan".
    const bool plain = !text.empty() && text.size() <= 16 && std::count(text.begin(), text.end(), '.') <= 1 &&
                       std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; }) &&
                       text != ".";
    if (!plain) return std::nullopt;
    // strtod needs a terminating zero, which a string_view does not promise, hence the copy. The
    // check above matters because strtod alone would also take leading spaces, "inf" or the "0.5"
    // of "0.5abc".
    const double rate = std::strtod(std::string(text).c_str(), nullptr);
    // The character check lets "1.5" through, and it is refused here; ".5" passes both and gives
    // 0.5.
    if (rate < 0 || rate > 1) return std::nullopt;
    return rate;
}

std::optional<AdvertSettings> AdvertSettings::LoadFile(const std::string& path, engine::Log& log) {
    std::string error;
    const std::optional<engine::SettingsText> settings = engine::SettingsText::Read(path, error, advertKeys);
    if (!settings) {
        log.Error(error);
        return std::nullopt;
    }
    return FromSettings(*settings, log);
}

}  // namespace game
