#include "game/adverts/advert_settings.h"

#include <algorithm>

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

bool IsGameId(std::string_view text) {
    return text.size() == 7 && std::all_of(text.begin(), text.end(), [](char character) { return character >= '0' && character <= '9'; });
}

}  // namespace

std::optional<AdvertSettings> AdvertSettings::Parse(std::string_view text, engine::Log& log) {
    std::optional<std::string> gameId;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        if (Trim(line.substr(0, equals)) == "game_id") gameId = std::string(Trim(line.substr(equals + 1)));
    }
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
