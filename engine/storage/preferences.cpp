/*
 * Keeps a typed key-value map in memory and mirrors it to a text file with one tab-separated entry
 * per line. Construction loads the file once, and lookups afterwards touch only the map. A change
 * goes to the map first, then rewrites the whole file, then tells the listeners. The encoder and
 * the decoder must change together, since anything the decoder does not recognise rejects the
 * whole file.
 */
#include "engine/storage/preferences.h"

#include <charconv>

#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"

namespace engine {
namespace {

// Keys and strings are written with \\, \t and \n escaped, so every entry is one line.
void AppendEscaped(std::string& out, std::string_view text) {
    // Tab and newline separate fields and entries, so they must not appear raw. The backslash is
    // escaped as well, or a stored backslash followed by "t" would read back as a tab.
    for (char character : text) {
        switch (character) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += character;
        }
    }
}

// The inverse of AppendEscaped. Unknown escapes are refused rather than passed through, so damage
// is noticed.
bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] != '\\') {
            out += text[index];
            continue;
        }
        // A backslash at the very end has nothing to escape, so the text is rejected.
        if (++index == text.size()) return false;
        switch (text[index]) {
            case '\\': out += '\\'; break;
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            default: return false;
        }
    }
    return true;
}

}  // namespace

Preferences::Preferences(Log& log, std::string filePath, std::string header)
    : log_(log), filePath_(std::move(filePath)), header_(std::move(header)) {
    Load();
}

// The map is sorted by key, so equal maps give identical text. The key "volume" with the number 7
// becomes "i", tab, "volume", tab, "7" and a newline; an empty map gives just the header line.
std::string Preferences::Encode(const Map& values, std::string_view header) {
    std::string text(header);
    text += '\n';
    for (const auto& [key, value] : values) {
        if (const int* number = std::get_if<int>(&value)) {
            text += "i\t";
            AppendEscaped(text, key);
            text += '\t' + std::to_string(*number) + '\n';
        } else {
            text += "s\t";
            AppendEscaped(text, key);
            text += '\t';
            AppendEscaped(text, std::get<std::string>(value));
            text += '\n';
        }
    }
    return text;
}

// The entries of a file's text into `values`; false at the first line that is not one. A failure
// may leave the entries before that line behind.
static bool ReadEntries(std::string_view text, std::string_view header, Preferences::Map& values) {
    values.clear();
    // substr clamps its length, so a text shorter than the header simply compares unequal. The
    // second test runs only once the header has matched, which keeps its start position in range.
    if (text.substr(0, header.size()) != header || text.substr(header.size(), 1) != "\n") return false;
    text.remove_prefix(header.size() + 1);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) return false;  // a cut-off last line
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        const std::size_t firstTab = line.find('\t');
        const std::size_t secondTab = firstTab == std::string_view::npos ? firstTab : line.find('\t', firstTab + 1);
        // The type is a single character, so the first tab has to be at index 1.
        if (firstTab != 1 || secondTab == std::string_view::npos) return false;
        std::string key;
        if (!Unescape(line.substr(firstTab + 1, secondTab - firstTab - 1), key)) return false;
        const std::string_view rawValue = line.substr(secondTab + 1);
        if (line[0] == 'i') {
            int number = 0;
            const auto [rest, status] = std::from_chars(rawValue.data(), rawValue.data() + rawValue.size(), number);
            // The number must fill the whole field: "12x" stops at the "x" and is refused, as are
            // an empty field and a value too large for an int.
            if (status != std::errc() || rest != rawValue.data() + rawValue.size()) return false;
            values[key] = number;
        } else if (line[0] == 's') {
            std::string value;
            if (!Unescape(rawValue, value)) return false;
            values[key] = std::move(value);
        } else {
            return false;
        }
    }
    return true;
}

bool Preferences::Decode(std::string_view text, std::string_view header, Map& values) {
    if (ReadEntries(text, header, values)) return true;
    // A file that cannot be read gives nothing, not the part of it before the damage.
    values.clear();
    return false;
}

void Preferences::Load() {
    const auto contents = ReadWholeFile(filePath_);
    if (!contents) return;  // a first run
    if (Decode(*contents, header_, values_)) return;
    values_.clear();
    // This has to happen before any later Write, which would rename a new file over the damaged
    // one.
    const std::string aside = SetFileAside(filePath_);
    log_.Error("The preferences file " + filePath_ + " could not be read" +
               (aside.empty() ? std::string() : "; it was kept as " + aside) + "; starting with empty preferences");
}

void Preferences::Write() {
    // A store built without a path lives in memory only; its changes still raise Changed.
    if (filePath_.empty()) return;
    std::string error;
    // After a failed save the new value stays in memory, and the next change writes the whole map
    // again.
    if (!WriteFileAtomically(filePath_, Encode(values_, header_), &error)) {
        log_.Error("Preferences not saved: " + error);
        return;
    }
    if (afterWrite_) afterWrite_();
}

// A key that holds a string also gives the fallback; nothing is converted.
int Preferences::GetInt(std::string_view key, int fallback) const {
    auto found = values_.find(key);
    if (found == values_.end()) return fallback;
    if (const int* number = std::get_if<int>(&found->second)) return *number;
    return fallback;
}

std::string Preferences::GetString(std::string_view key, const std::string& fallback) const {
    auto found = values_.find(key);
    if (found == values_.end()) return fallback;
    if (const std::string* text = std::get_if<std::string>(&found->second)) return *text;
    return fallback;
}

void Preferences::SetInt(std::string_view key, int value) {
    auto found = values_.find(key);
    // The comparison covers type and value, so setting the same number again neither writes nor
    // raises anything, while a stored string "3" is replaced by the number 3.
    if (found != values_.end() && found->second == Value(value)) return;
    values_[std::string(key)] = value;
    Write();
    // Raised last, so a listener that reads the key gets the new value, and raised even if the
    // save failed.
    Changed.Raise(key);
}

void Preferences::SetString(std::string_view key, const std::string& value) {
    auto found = values_.find(key);
    if (found != values_.end() && found->second == Value(value)) return;
    values_[std::string(key)] = value;
    Write();
    Changed.Raise(key);
}

void Preferences::DeleteKey(std::string_view key) {
    auto found = values_.find(key);
    // Deleting an absent key does not touch the file or the listeners.
    if (found == values_.end()) return;
    values_.erase(found);
    Write();
    Changed.Raise(key);
}

}  // namespace engine
