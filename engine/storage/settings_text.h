#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One key=value line of a settings file, with the line it stood on.
struct SettingsEntry {
    std::string key;
    std::string value;
    int line = 0;
};

// A settings file: one key=value per line, spaces and tabs around the key and the value ignored;
// blank lines and lines whose first other character is # are comments. Every program that reads
// such a file (the game, the leaderboard service, the build that compiles the settings in) reads
// it here, so that a mistake is the same mistake to all of them and is told the same way,
// "<origin>:<line>: <what>":
//   a line without = or with nothing before it, a key given twice, and, when the reader is given
//   the keys its caller knows, a key outside them.
// A mistake in a value is the caller's to find; ErrorAt words it in the same form.
class SettingsText {
public:
    // The entries in the order of the file, or nothing with `error` set. With no keys listed,
    // any key is taken (a file shared by programs that each read their own keys from it).
    static std::optional<SettingsText> Parse(std::string_view text, std::string origin, std::string& error,
                                             std::span<const std::string_view> keys = {});
    // The same from a file, whose path is the origin.
    static std::optional<SettingsText> Read(const std::string& path, std::string& error,
                                            std::span<const std::string_view> keys = {});

    const std::vector<SettingsEntry>& Entries() const { return entries_; }
    const SettingsEntry* Find(std::string_view key) const;
    const std::string& Origin() const { return origin_; }
    // "<origin>:<line>: <what>", for a value the caller refuses.
    std::string ErrorAt(const SettingsEntry& entry, std::string_view what) const;

private:
    std::string origin_;
    std::vector<SettingsEntry> entries_;
};

}  // namespace engine
