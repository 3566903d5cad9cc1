/*
 * Turns the advert settings file into checked values. LoadFile hands the text to Parse, which
 * gives up without a valid identifier but carries on past a bad fill rate. ParseFillRate logs
 * nothing itself and leaves that to Parse.
 */
#include "game/adverts/advert_settings.h"

#include <algorithm>
#include <cstdlib>
#include <string>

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
    // A missing key becomes an empty optional, so one check below covers both missing and
    // malformed.
    const std::optional<std::string> gameId =
        found == settings.end() ? std::nullopt : std::optional<std::string>(found->second);
    if (!gameId || !IsGameId(*gameId)) {
        log.Error("Advert setting game_id is missing or malformed: seven decimal digits");
        return std::nullopt;
    }
    // The fill rate starts at its default of 1 and keeps it when the key is absent or refused.
    AdvertSettings parsed{*gameId};
    if (const auto fill = settings.find("fill_rate"); fill != settings.end()) {
        if (const std::optional<double> rate = ParseFillRate(fill->second))
            parsed.fillRate = *rate;
        else
            log.Error("Advert setting fill_rate is not a number from 0 to 1: every advert is served");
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
    const std::optional<std::string> text = engine::ReadWholeFile(path);
    if (!text) {
        log.Error("The advert settings file " + path + " could not be read");
        return std::nullopt;
    }
    return Parse(*text, log);
}

}  // namespace game
