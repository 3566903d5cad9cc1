/*
 * Picks the first data folder candidate that is set and creates it; if that one cannot be made,
 * the later candidates are not tried.
 */
#include "engine/storage/data_directory.h"

#include <cstdlib>

#include "engine/storage/atomic_file.h"

namespace engine {

std::string ResolveDataDirectory(const std::string& overridePath, const std::string& folderName) {
    std::string path = overridePath;
    if (path.empty()) {
        if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome) {
            path = std::string(dataHome) + "/" + folderName;
        } else if (const char* home = std::getenv("HOME"); home && *home) {
            path = std::string(home) + "/.local/share/" + folderName;
        } else {
            // With neither variable set, the folder is relative to the working directory.
            path = folderName + "-data";
        }
    }
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return EnsureDirectory(path) ? path : std::string();
}

}  // namespace engine
