/*
 * Turns "key=value" text into a list of trimmed pairs in file order. Read() loads the whole file
 * and leaves the rest to Parse(), whose `origin` serves only to name the source in errors; both
 * report failure as std::invalid_argument.
 */
#include "config_file.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace chompstop::server {
namespace {

std::string Trimmed(const std::string& text) {
    // Trimming '\r' lets files with Windows line ends parse alike.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

ConfigFile ConfigFile::Read(const std::filesystem::path& path) {
    std::ifstream stream(path);
    if (!stream) throw std::invalid_argument("cannot read config file \"" + path.string() + "\"");
    std::ostringstream text;
    text << stream.rdbuf();
    return Parse(text.str(), path.string());
}

ConfigFile ConfigFile::Parse(const std::string& text, const std::string& origin) {
    ConfigFile file;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        const std::string content = Trimmed(line);
        if (content.empty() || content.front() == '#') continue;
        const auto equals = content.find('=');
        // Since the line is already trimmed, a '=' at position 0 means an empty key, which is
        // refused; an empty value is accepted.
        if (equals == std::string::npos || equals == 0) {
            throw std::invalid_argument(origin + ":" + std::to_string(lineNumber) +
                                        ": expected key=value");
        }
        // Repeated keys are all kept, and a value may itself contain '='.
        file.entries_.emplace_back(Trimmed(content.substr(0, equals)), Trimmed(content.substr(equals + 1)));
    }
    return file;
}

}  // namespace chompstop::server
