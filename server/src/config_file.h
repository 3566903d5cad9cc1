#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace chompstop::server {

// A file of "key=value" lines. Blank lines and lines starting with '#' are skipped, and
// spaces around keys and values are trimmed, so the game's build can read the same file
// with a few lines of CMake.
class ConfigFile {
public:
    static ConfigFile Read(const std::filesystem::path& path);
    static ConfigFile Parse(const std::string& text, const std::string& origin);

    const std::vector<std::pair<std::string, std::string>>& Entries() const { return entries_; }

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace chompstop::server
