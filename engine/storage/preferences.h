#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/event.h"

namespace engine {

class Log;

// The preferences store: a persistent map from keys to whole numbers and strings. A key never
// written reads as 0 or as the empty string. With a file, every change is written at once,
// atomically; a file that cannot be read is logged, set aside and replaced by an empty store.
// The file's first line is the program's header (ProgramIdentity::preferencesHeader), so that a
// file of another program or format is not taken for one.
class Preferences {
public:
    explicit Preferences(Log& log) : log_(log) {}
    Preferences(Log& log, std::string filePath, std::string header);

    int GetInt(std::string_view key, int fallback = 0) const;
    std::string GetString(std::string_view key, const std::string& fallback = {}) const;
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, const std::string& value);
    bool HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
    void DeleteKey(std::string_view key);

    // Raised with the key after a value is set to something new or deleted, so that everything
    // showing a choice can follow it, whoever made the change.
    Event<std::string_view> Changed;

    // Called after each successful write (the web build syncs its storage then).
    void SetAfterWrite(std::function<void()> afterWrite) { afterWrite_ = std::move(afterWrite); }

    // The file's text form, and its reading; exposed for tests and fuzzing.
    using Value = std::variant<int, std::string>;
    using Map = std::map<std::string, Value, std::less<>>;
    static std::string Encode(const Map& values, std::string_view header);
    static bool Decode(std::string_view text, std::string_view header, Map& values);

private:
    void Load();
    void Write();

    Log& log_;
    std::string filePath_;
    std::string header_;
    Map values_;
    std::function<void()> afterWrite_;
};

}  // namespace engine
