#pragma once

#include <filesystem>
#include <string_view>

#include "reply.h"

namespace chompstop::server {

// Serves the web build from one directory, as a static host should:
// - A request can only ever reach regular files below that directory: "." and ".." segments
//   are refused, so is any segment that starts with "." (dotfiles and dot folders stay
//   private), and the resolved path (symbolic links followed) must still lie inside it.
// - A file whose name carries a content hash ("page.0123456789abcdef.js", see
//   tools/web/publish.py) never changes under that name, so browsers may keep it for a year
//   without asking again. Every other file (the page, its manifest, its worker) is revalidated
//   on each use: it carries an ETag and a Last-Modified date and a matching conditional request
//   gets 304 Not Modified.
// - Compressed copies that the web build writes beside a file ("<file>.br", "<file>.gz") are
//   sent to clients that take them, brotli before gzip at equal weight.
class StaticFiles {
public:
    explicit StaticFiles(const std::filesystem::path& root);

    enum class Encoding { Identity, Gzip, Brotli };

    // The headers of a request that decide which form of a file goes out and whether it goes
    // out at all. Views into the request, which outlives the call to Serve().
    struct Request {
        std::string_view acceptEncoding;
        std::string_view ifNoneMatch;
        std::string_view ifModifiedSince;

        template <class Fields>
        static Request Of(const Fields& fields) {
            namespace http = boost::beast::http;
            return {fields[http::field::accept_encoding], fields[http::field::if_none_match],
                    fields[http::field::if_modified_since]};
        }
    };

    Reply Serve(std::string_view target, const Request& request = {}) const;

    // Of the forms of a file on offer, the one an Accept-Encoding header value weighs highest.
    // Coding names are case-insensitive; "q=0" refuses a coding; "*" stands for every coding
    // not named. At equal weight brotli goes before gzip, and either before the file as it is
    // unless "identity" itself is named with a higher weight. When the client refuses every
    // form on offer the file goes as it is: a page that arrives beats an error page.
    static Encoding PreferredEncoding(std::string_view acceptEncoding, bool brotliAvailable, bool gzipAvailable);

    // Whether a file name carries a content hash: a part of at least eight lowercase hex
    // digits just before the extension ("chompstop.0123456789abcdef.wasm").
    static bool IsContentHashed(std::string_view fileName);

    static std::string_view ContentTypeOf(const std::filesystem::path& file);

private:
    std::filesystem::path root_;
};

}  // namespace chompstop::server
