#pragma once

#include <map>
#include <string>
#include <string_view>

namespace engine {

// Reads the text of a settings file: one key=value per line, spaces around key and value ignored,
// lines starting with # and lines without = skipped. A key given twice keeps its last value.
std::map<std::string, std::string, std::less<>> ParseSettingsText(std::string_view text);

}  // namespace engine
