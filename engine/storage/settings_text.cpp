#include "engine/storage/settings_text.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

std::string_view Trim(std::string_view text) {
    const auto isSpace = [](char character) { return character == ' ' || character == '\t' || character == '\r'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<SettingsText> SettingsText::Parse(std::string_view text, std::string origin, std::string& error,
                                                std::span<const std::string_view> keys) {
    SettingsText settings;
    settings.origin_ = std::move(origin);
    const auto fail = [&](int line, const std::string& what) {
        error = settings.origin_ + ":" + std::to_string(line) + ": " + what;
        return std::nullopt;
    };
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        const std::size_t equals = line.find('=');
        // The line itself is not repeated: it may be a code pasted on a line of its own.
        if (equals == std::string_view::npos || Trim(line.substr(0, equals)).empty()) return fail(lineNumber, "expected key=value");
        SettingsEntry entry{std::string(Trim(line.substr(0, equals))), std::string(Trim(line.substr(equals + 1))), lineNumber};
        if (!keys.empty() && std::find(keys.begin(), keys.end(), entry.key) == keys.end())
            return fail(lineNumber, "unknown setting \"" + entry.key + "\"");
        if (const SettingsEntry* first = settings.Find(entry.key))
            return fail(lineNumber, "\"" + entry.key + "\" is given twice (first on line " + std::to_string(first->line) + ")");
        settings.entries_.push_back(std::move(entry));
    }
    return settings;
}

std::optional<SettingsText> SettingsText::Read(const std::string& path, std::string& error, std::span<const std::string_view> keys) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    if (stream) text << stream.rdbuf();
    if (!stream || stream.bad()) {
        error = "cannot read settings file \"" + path + "\"";
        return std::nullopt;
    }
    return Parse(text.str(), path, error, keys);
}

const SettingsEntry* SettingsText::Find(std::string_view key) const {
    for (const SettingsEntry& entry : entries_)
        if (entry.key == key) return &entry;
    return nullptr;
}

std::string SettingsText::ErrorAt(const SettingsEntry& entry, std::string_view what) const {
    return origin_ + ":" + std::to_string(entry.line) + ": " + std::string(what);
}

}  // namespace engine
