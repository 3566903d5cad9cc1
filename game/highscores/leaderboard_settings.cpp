#include "game/highscores/leaderboard_settings.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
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

std::optional<LeaderboardSettings> LeaderboardSettings::Parse(std::string_view text, engine::Log& log, std::string origin) {
    std::string error;
    // The file is shared with the leaderboard service, whose keys are not the game's concern.
    const std::optional<engine::SettingsText> settings = engine::SettingsText::Parse(text, std::move(origin), error);
    if (!settings) {
        log.Error(error);
        return std::nullopt;
    }
    return FromSettings(*settings, log);
}

std::optional<LeaderboardSettings> LeaderboardSettings::FromSettings(const engine::SettingsText& settings, engine::Log& log) {
    // A refused value is named by its key and rule, never shown: the codes are secrets.
    const auto check = [&](const char* key, const char* rule, auto accept) -> const engine::SettingsEntry* {
        const engine::SettingsEntry* entry = settings.Find(key);
        if (!entry)
            log.Error(settings.Origin() + ": " + key + " is missing: expected " + rule);
        else if (!accept(std::string_view(entry->value)))
            log.Error(settings.ErrorAt(*entry, std::string(key) + ": expected " + rule));
        else
            return entry;
        return nullptr;
    };
    const engine::SettingsEntry* webURL = check("base_url", "an http or https address ending in /lb/", [](std::string_view url) {
        return (StartsWith(url, "http://") || StartsWith(url, "https://")) && url.size() >= 4 &&
               url.substr(url.size() - 4) == "/lb/" && AllOf(url, IsAddressCharacter);
    });
    if (!webURL) return std::nullopt;
    const engine::SettingsEntry* privateCode = check("write_code", "44 letters or digits", [](std::string_view code) {
        return code.size() == 44 && AllOf(code, IsLetterOrDigit);
    });
    if (!privateCode) return std::nullopt;
    const engine::SettingsEntry* publicCode = check("read_code", "24 lowercase hexadecimal digits", [](std::string_view code) {
        return code.size() == 24 && AllOf(code, IsLowerHex);
    });
    if (!publicCode) return std::nullopt;
    return LeaderboardSettings{webURL->value, privateCode->value, publicCode->value};
}

std::optional<LeaderboardSettings> LeaderboardSettings::LoadFile(const std::string& path, engine::Log& log) {
    std::string error;
    const std::optional<engine::SettingsText> settings = engine::SettingsText::Read(path, error);
    if (!settings) {
        log.Error(error);
        return std::nullopt;
    }
    return FromSettings(*settings, log);
}

}  // namespace game
