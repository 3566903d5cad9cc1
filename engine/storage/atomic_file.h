#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace engine {

// Whole-file reads and writes for the game's few stored files. A write goes to a temporary file
// beside the target, is flushed to the disk and then renamed over the target, so that a crash at
// any moment leaves either the old file or the new one, never a mix.
bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string* error = nullptr);
// The file's bytes, or nothing if it does not exist or cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);
// At most the first `limit` bytes of the file, or nothing if it cannot be read.
std::optional<std::string> ReadFileStart(const std::string& path, std::size_t limit);
bool FileExists(const std::string& path);
// Renames a damaged file out of the way, keeping it for the player: "<path>.damaged-N" with the
// first free N. Returns the new path, or an empty string if it could not be moved.
std::string SetFileAside(const std::string& path);
// Creates the directory and its parents if needed.
bool EnsureDirectory(const std::string& path);

}  // namespace engine
