#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Log;
class SettingsText;
}  // namespace engine

namespace game {

// The three settings of the web leaderboard, read from the key=value file shared with the
// leaderboard service (config/leaderboard.conf): "base_url", "write_code" and "read_code". Other
// keys in the file belong to the service and are ignored here. The program reads the file at
// start and hands the values to the scene's GlobalHighscores.
struct LeaderboardSettings {
    std::string webURL;
    std::string privateCode;
    std::string publicCode;

    // Reads the file's text (engine/storage/settings_text.h), naming `origin` in what it logs.
    // Answers nothing, with a log line naming the file, the line and the key, when the file is
    // not a settings file or a setting is missing or malformed: the address must be http(s) and
    // end with "/lb/", the write code 44 letters or digits, the read code 24 lowercase
    // hexadecimal digits. The codes go into request paths as they are, so anything else could
    // change where a request goes.
    static std::optional<LeaderboardSettings> Parse(std::string_view text, engine::Log& log,
                                                    std::string origin = "leaderboard settings");
    static std::optional<LeaderboardSettings> LoadFile(const std::string& path, engine::Log& log);

private:
    static std::optional<LeaderboardSettings> FromSettings(const engine::SettingsText& settings, engine::Log& log);
};

}  // namespace game
