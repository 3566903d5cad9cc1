#pragma once

#include <filesystem>
#include <string_view>

#include "reply.h"

namespace chompstop::server {

// Serves the web build from one directory. A request can only ever reach regular files below
// that directory: "." and ".." segments are refused, and the resolved path (symbolic links
// followed) must still lie inside it.
class StaticFiles {
public:
    explicit StaticFiles(const std::filesystem::path& root);

    Reply serve(std::string_view target) const;

    static std::string_view content_type_of(const std::filesystem::path& file);

private:
    std::filesystem::path root_;
};

}  // namespace chompstop::server
