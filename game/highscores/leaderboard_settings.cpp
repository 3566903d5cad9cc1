/*
 * Turns key=value text into the leaderboard's address and codes, or into nothing if one of them
 * fails its check. LoadFile reads a file and passes its text to Parse, which looks up the three
 * values and then tests them in turn. The first failure ends the work, so the log names one
 * setting at a time and no half-filled result gets out.
 */
#include "game/highscores/leaderboard_settings.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/settings_text.h"

namespace game {
namespace {

// The cast keeps std::isalnum defined, since a plain char may be negative for bytes from 0x80 up.
// An empty text passes, so callers test the length or the ends as well.
bool AllOf(std::string_view text, bool (*accept)(unsigned char)) {
    return std::all_of(text.begin(), text.end(), [&](char character) { return accept(static_cast<unsigned char>(character)); });
}

bool IsLetterOrDigit(unsigned char character) { return std::isalnum(character) != 0; }
bool IsLowerHex(unsigned char character) { return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'f'); }
bool IsAddressCharacter(unsigned char character) { return character > ' ' && character < 0x7F; }

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

std::optional<LeaderboardSettings> LeaderboardSettings::Parse(std::string_view text, engine::Log& log) {
    const auto settings = engine::ParseSettingsText(text);
    const auto value = [&](std::string_view key) -> std::optional<std::string> {
        const auto found = settings.find(key);
        return found == settings.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    const std::optional<std::string> webURL = value("base_url");
    const std::optional<std::string> privateCode = value("write_code");
    const std::optional<std::string> publicCode = value("read_code");
    // Logs the key and its rule but not the value, which may be the write code.
    const auto refuse = [&](const char* key, const char* rule) -> std::optional<LeaderboardSettings> {
        log.Error(std::string("Leaderboard setting ") + key + " is missing or malformed: " + rule);
        return std::nullopt;
    };
    // The last slash is required because request paths are built by appending a code directly to
    // the address.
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
