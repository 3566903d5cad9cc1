#pragma once

#include <string>
#include <vector>

namespace engine {

// What the game asks of its folders, on plain POSIX calls (the page's build carries no
// file-system library for these few questions).
struct FolderEntry {
    std::string name;
    bool isFolder = false;
};

bool IsFolder(const std::string& path);
// The entries of a folder ("." and ".." left out) in name order, so that every build sees the
// same order; nothing if it cannot be read.
std::vector<FolderEntry> FolderEntries(const std::string& path);
// Every regular file below the folder, as paths relative to it ("shark/Body.svg"), in name order.
std::vector<std::string> FilesBelow(const std::string& path);

// A new folder only this user can enter, under the system's temporary folder ($TMPDIR or /tmp),
// named "<prefix>XXXXXX" with a fresh random ending (mkdtemp), so that no other program can have
// made it or a link in its place beforehand. Empty if it cannot be made.
std::string MakeTemporaryFolder(const std::string& prefix);
// The same under `parent` (made first if it is missing) instead.
std::string MakeTemporaryFolderIn(const std::string& parent, const std::string& prefix);
// Removes the folder and everything in it. Links inside are removed, never followed. False if
// anything is left.
bool RemoveFolderTree(const std::string& path);

}  // namespace engine
