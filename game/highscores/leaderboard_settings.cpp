#include "game/highscores/leaderboard_settings.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"

namespace game {
namespace {

std::string_view Trim(std::string_view text) {
    const auto isSpace = [](char character) { return character == ' ' || character == '\t' || character == '\r'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool AllOf(std::string_view text, bool (*accept)(unsigned char)) {
    return std::all_of(text.begin(), text.end(), [&](char character) { return accept(static_cast<unsigned char>(character)); });
}

bool IsLetterOrDigit(unsigned char character) { return std::isalnum(character) != 0; }
bool IsLowerHex(unsigned char character) { return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'f'); }
bool IsAddressCharacter(unsigned char character) { return character > ' ' && character < 0x7F; }

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

std::optional<LeaderboardSettings> LeaderboardSettings::Parse(std::string_view text, engine::Log& log) {
    std::optional<std::string> webURL, privateCode, publicCode;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = Trim(line.substr(0, equals));
        const std::string value(Trim(line.substr(equals + 1)));
        if (key == "base_url") webURL = value;
        else if (key == "write_code") privateCode = value;
        else if (key == "read_code") publicCode = value;
    }
    const auto refuse = [&](const char* key, const char* rule) -> std::optional<LeaderboardSettings> {
        log.Error(std::string("Leaderboard setting ") + key + " is missing or malformed: " + rule);
        return std::nullopt;
    };
    if (!webURL || !(StartsWith(*webURL, "http://") || StartsWith(*webURL, "https://")) ||
        webURL->size() < 4 || webURL->substr(webURL->size() - 4) != "/lb/" || !AllOf(*webURL, IsAddressCharacter))
        return refuse("base_url", "an http or https address ending in /lb/");
    if (!privateCode || privateCode->size() != 44 || !AllOf(*privateCode, IsLetterOrDigit))
        return refuse("write_code", "44 letters or digits");
    if (!publicCode || publicCode->size() != 24 || !AllOf(*publicCode, IsLowerHex))
        return refuse("read_code", "24 lowercase hexadecimal digits");
    return LeaderboardSettings{*webURL, *privateCode, *publicCode};
}

std::optional<LeaderboardSettings> LeaderboardSettings::LoadFile(const std::string& path, engine::Log& log) {
    const std::optional<std::string> text = engine::ReadWholeFile(path);
    if (!text) {
        log.Error("The leaderboard settings file " + path + " could not be read");
        return std::nullopt;
    }
    return Parse(*text, log);
}

}  // namespace game
