#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Log;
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

    // Reads the file's text: key=value lines, spaces around either ignored, "#" starts a comment
    // line, other keys ignored. Answers nothing, with a log line, when the identifier is missing
    // or is not seven decimal digits. A fill rate that is not a number from 0 to 1 is logged and
    // left at 1, so that a slip in it never takes the adverts away.
    static std::optional<AdvertSettings> Parse(std::string_view text, engine::Log& log);
    // "0.25" into 0.25; nothing unless it is a plain decimal number from 0 to 1.
    static std::optional<double> ParseFillRate(std::string_view text);
    static std::optional<AdvertSettings> LoadFile(const std::string& path, engine::Log& log);
};

}  // namespace game
