#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Log;
}

namespace game {

// The game's settings for the advertising service, read from config/adverts.conf: "game_id", the
// game's identifier with the service, seven decimal digits. The program reads the file at start
// and the round scene's data hands the identifier to its AdsManager.
struct AdvertSettings {
    std::string gameId;

    // Reads the file's text: key=value lines, spaces around either ignored, "#" starts a comment
    // line, other keys ignored. Answers nothing, with a log line, when the identifier is missing
    // or is not seven decimal digits.
    static std::optional<AdvertSettings> Parse(std::string_view text, engine::Log& log);
    static std::optional<AdvertSettings> LoadFile(const std::string& path, engine::Log& log);
};

}  // namespace game
