#include "engine/storage/folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/storage/atomic_file.h"

namespace engine {

bool IsFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::vector<FolderEntry> FolderEntries(const std::string& path) {
    std::vector<FolderEntry> entries;
    DIR* folder = ::opendir(path.c_str());
    if (!folder) return entries;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    ::closedir(folder);
    // Names are unique within a folder, so sorting them first gives the entries in name order
    // (with the same sort as FilesBelow's).
    std::sort(names.begin(), names.end());
    for (std::string& name : names) {
        // The entry's own type may be unknown on some file systems; stat tells, following links.
        // Only folders and regular files are listed.
        struct stat status {};
        if (::stat((path + "/" + name).c_str(), &status) != 0) continue;
        if (!S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode)) continue;
        entries.push_back({std::move(name), S_ISDIR(status.st_mode)});
    }
    return entries;
}

namespace {

void CollectFiles(const std::string& root, const std::string& relative, std::vector<std::string>& files, int depth) {
    // Deep enough for any art folder; a link loop ends here rather than running forever.
    if (depth > 32) return;
    for (const FolderEntry& entry : FolderEntries(relative.empty() ? root : root + "/" + relative)) {
        const std::string path = relative.empty() ? entry.name : relative + "/" + entry.name;
        if (entry.isFolder)
            CollectFiles(root, path, files, depth + 1);
        else
            files.push_back(path);
    }
}

}  // namespace

std::vector<std::string> FilesBelow(const std::string& path) {
    std::vector<std::string> files;
    CollectFiles(path, "", files, 0);
    std::sort(files.begin(), files.end());
    return files;
}

namespace {

std::string MakeFolderWithFreshName(const std::string& parent, const std::string& prefix) {
    std::string pattern = parent + "/" + prefix + "XXXXXX";
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

}  // namespace

// The system's temporary folder is never made here: a missing one is a broken setting.
std::string MakeTemporaryFolder(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    return MakeFolderWithFreshName(base && *base ? std::string(base) : std::string("/tmp"), prefix);
}

std::string MakeTemporaryFolderIn(const std::string& parent, const std::string& prefix) {
    if (!EnsureDirectory(parent)) return {};
    return MakeFolderWithFreshName(parent, prefix);
}

namespace {

bool RemoveTree(const std::string& path, int depth) {
    // The tree is one we made; a deeper one is not ours to walk.
    if (depth > 32) return false;
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return false;
    if (!S_ISDIR(status.st_mode)) return ::unlink(path.c_str()) == 0;
    DIR* folder = ::opendir(path.c_str());
    if (!folder) return false;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(folder);
    bool removed = true;
    for (const std::string& name : names) removed = RemoveTree(path + "/" + name, depth + 1) && removed;
    return ::rmdir(path.c_str()) == 0 && removed;
}

}  // namespace

bool RemoveFolderTree(const std::string& path) {
    if (path.empty()) return false;
    return RemoveTree(path, 0);
}

}  // namespace engine
