/*
 * Stores and loads small files through bare POSIX calls, and keeps no state between them. A write
 * fills and flushes a temporary file, renames it over the target, then flushes the directory that
 * holds the name. Both ways of reading share one bounded loop. Failures come back as return
 * values, and a write can also describe its failure in text.
 */
#include "engine/storage/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/storage/folder.h"

namespace engine {
namespace {

// One write call may accept fewer bytes than it was given, so the loop advances by what was taken
// and offers the rest. On false, errno still holds the reason.
bool WriteAll(int descriptor, const std::string& contents) {
    std::size_t written = 0;
    while (written < contents.size()) {
        const ssize_t result = ::write(descriptor, contents.data() + written, contents.size() - written);
        if (result < 0) {
            // A signal arrived before any byte was taken, so the same range is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<std::size_t>(result);
    }
    return true;
}

// The rename changes the directory rather than the file, so the directory needs its own flush for
// the new name to survive a power cut. This is best effort: a failure here goes unreported.
void SyncDirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // "saves/a.dat" gives "saves", "/a.dat" gives "/", and a bare "a.dat" gives an empty string,
    // which is opened as ".".
    const std::string directory = slash == std::string::npos ? "" : slash == 0 ? "/" : path.substr(0, slash);
    const int descriptor = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string* error) {
    // Staying in the target's directory keeps both names on one file system, which rename needs in
    // order to replace the target in one step.
    const std::string temporary = path + ".writing";
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + " " + temporary + ": " + std::strerror(errno);
        return false;
    };
    if (descriptor < 0) return fail("cannot create");
    const bool written = WriteAll(descriptor, contents) && ::fsync(descriptor) == 0;
    // close and unlink may overwrite errno, so the cause of the failed write is kept for the
    // message.
    const int savedErrno = errno;
    ::close(descriptor);
    if (!written) {
        errno = savedErrno;
        ::unlink(temporary.c_str());
        return fail("cannot write");
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return fail("cannot rename");
    }
    SyncDirectoryOf(path);
    return true;
}

// Plain POSIX reads: the page's build carries no stream library for these few files.
std::optional<std::string> ReadFileStart(const std::string& path, std::size_t limit) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    std::string contents;
    char buffer[16384];
    bool failed = false;
    while (contents.size() < limit) {
        // With a limit of 20000, the first read asks for 16384 bytes and, if that comes back full,
        // the next asks for 3616.
        const std::size_t wanted = std::min(sizeof buffer, limit - contents.size());
        const ssize_t result = ::read(descriptor, buffer, wanted);
        if (result < 0) {
            if (errno == EINTR) continue;
            failed = true;
            break;
        }
        if (result == 0) break;
        contents.append(buffer, static_cast<std::size_t>(result));
    }
    ::close(descriptor);
    if (failed) return std::nullopt;
    return contents;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    return ReadFileStart(path, std::string().max_size());
}

// stat follows links, so a link to a regular file counts, while a folder does not.
bool FileExists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string SetFileAside(const std::string& path) {
    for (int number = 1; number < 1000; ++number) {
        const std::string aside = path + ".damaged-" + std::to_string(number);
        struct stat status {};
        // rename would silently replace an existing file, so a taken number is skipped.
        if (::stat(aside.c_str(), &status) == 0) continue;
        if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
        return {};
    }
    return {};
}

// "/a/b/c" makes "/a", then "/a/b", then the whole path; searching from index 1 skips the root
// slash. The mkdir results are ignored because the final folder check decides.
bool EnsureDirectory(const std::string& path) {
    // Each parent in turn, then the folder itself; one that is there already is fine.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0755);
    ::mkdir(path.c_str(), 0755);
    return IsFolder(path);
}

}  // namespace engine
