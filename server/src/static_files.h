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

    enum class Encoding { Identity, GzipAccepted };

    // A file of the web build. When the client accepts gzip and a compressed copy "<file>.gz"
    // lies beside the file (the web build writes them), the copy is sent with its encoding named,
    // so a phone downloads the game compressed.
    Reply serve(std::string_view target, Encoding encoding = Encoding::Identity) const;

    // Whether an Accept-Encoding header value takes gzip (and not with q=0).
    static bool accepts_gzip(std::string_view accept_encoding);

    static std::string_view content_type_of(const std::filesystem::path& file);

private:
    std::filesystem::path root_;
};

}  // namespace chompstop::server
