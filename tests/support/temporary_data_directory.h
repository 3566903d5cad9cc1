/*
 * Gives a test its own directory under the system's temporary path, made on construction and
 * deleted with the object. The process id keeps test programs running at once apart, and the
 * counter keeps directories within one process apart.
 */
#pragma once

#include <atomic>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace testing_support {

// A fresh, empty directory for one test's files, removed with everything in it afterwards.
class TemporaryDataDirectory {
public:
    TemporaryDataDirectory() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("chompstop-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TemporaryDataDirectory() {
        // A destructor must not throw, so the error_code overload drops a failed removal.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryDataDirectory(const TemporaryDataDirectory&) = delete;
    TemporaryDataDirectory& operator=(const TemporaryDataDirectory&) = delete;

    std::string Path() const { return path_.string(); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace testing_support
