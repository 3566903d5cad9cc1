#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Log;
class SettingsText;
}

namespace game {

// The game's settings for the advertising service, read from config/adverts.conf: "game_id", the
// game's identifier with the service, seven decimal digits, and "fill_rate", the share of adverts
// asked for that the built-in service serves (0 to 1; the others fail as a network without an
// advert does). The program reads the file at start: the round scene's data hands the identifier
// to its AdsManager, and the program sets the fill rate on the service.
struct AdvertSettings {
    std::string gameId;
    double fillRate = 1;

    // Reads the file's text (engine/storage/settings_text.h), whose keys are these two: anything
    // else in it is a mistake. Answers nothing, with a log line naming `origin`, the line and the
    // key, when the file is not a settings file or the identifier is missing or is not seven
    // decimal digits. A fill rate that is not a number from 0 to 1 is logged and left at 1, so
    // that a slip in it never takes the adverts away.
    static std::optional<AdvertSettings> Parse(std::string_view text, engine::Log& log, std::string origin = "advert settings");
    // "0.25" into 0.25; nothing unless it is a plain decimal number from 0 to 1.
    static std::optional<double> ParseFillRate(std::string_view text);
    static std::optional<AdvertSettings> LoadFile(const std::string& path, engine::Log& log);

private:
    static std::optional<AdvertSettings> FromSettings(const engine::SettingsText& settings, engine::Log& log);
};

}  // namespace game
