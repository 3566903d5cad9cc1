/*
 * Ties a uniquely named directory to the lifetime of an object: the constructor creates it or
 * throws, and the destructor deletes the whole tree.
 */
#include "temporary_directory.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace chompstop::server::testing {

TemporaryDirectory::TemporaryDirectory() {
    // mkdtemp overwrites the six X's in place, so the pattern must be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "chompstop-server-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    // With an error code remove_all reports failure without a filesystem exception, which must not
    // leave a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace chompstop::server::testing
