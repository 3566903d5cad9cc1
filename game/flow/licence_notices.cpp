#include "game/flow/licence_notices.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace game {
namespace {

std::filesystem::path ProgramFolder(const char* programPath) {
    std::error_code failure;
    const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", failure);
    if (!failure) return program.parent_path();
    return std::filesystem::path(programPath ? programPath : "").parent_path();
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

int LicenceNotices::Print(const char* programPath, std::FILE* out) {
    const std::filesystem::path path = ProgramFolder(programPath) / FileName;
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        std::fprintf(stderr, "chompstop: no %s beside the program (%s): the build writes it there\n", FileName, path.c_str());
        return 1;
    }
    std::array<char, 1 << 16> buffer;
    while (const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), file.get())) {
        if (std::fwrite(buffer.data(), 1, read, out) != read) break;
    }
    if (std::ferror(file.get()) || std::fflush(out) != 0 || std::ferror(out)) {
        std::fprintf(stderr, "chompstop: could not print %s\n", path.c_str());
        return 1;
    }
    return 0;
}

}  // namespace game
