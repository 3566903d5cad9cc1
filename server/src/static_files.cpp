#include "static_files.h"

#include <map>

#include "percent_decoding.h"

namespace chompstop::server {
namespace http = boost::beast::http;

namespace {

Reply not_found() { return Reply::text(http::status::not_found, "Not Found\n"); }

bool lies_within(const std::filesystem::path& root, const std::filesystem::path& candidate) {
    auto root_part = root.begin();
    auto candidate_part = candidate.begin();
    for (; root_part != root.end(); ++root_part, ++candidate_part) {
        if (candidate_part == candidate.end() || *root_part != *candidate_part) return false;
    }
    return true;
}

}  // namespace

StaticFiles::StaticFiles(const std::filesystem::path& root) : root_(std::filesystem::canonical(root)) {}

std::string_view StaticFiles::content_type_of(const std::filesystem::path& file) {
    static const std::map<std::string, std::string_view, std::less<>> types = {
        {".html", "text/html; charset=utf-8"}, {".htm", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"}, {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"}, {".json", "application/json"},
        {".wasm", "application/wasm"}, {".png", "image/png"}, {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"}, {".gif", "image/gif"}, {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"}, {".webp", "image/webp"}, {".txt", "text/plain; charset=utf-8"},
        {".ogg", "audio/ogg"}, {".wav", "audio/wav"}, {".mp3", "audio/mpeg"},
        {".ttf", "font/ttf"}, {".woff", "font/woff"}, {".woff2", "font/woff2"},
        {".webmanifest", "application/manifest+json"},
    };
    const auto found = types.find(file.extension().string());
    return found == types.end() ? std::string_view("application/octet-stream") : found->second;
}

Reply StaticFiles::serve(std::string_view target, Encoding encoding) const {
    const std::string_view path = target.substr(0, target.find('?'));
    const auto decoded = PercentDecoding::decode(path);
    if (!decoded || decoded->empty() || decoded->front() != '/' ||
        decoded->find('\0') != std::string::npos || decoded->find('\\') != std::string::npos) {
        return not_found();
    }
    std::filesystem::path relative;
    std::string_view rest = std::string_view(*decoded).substr(1);
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        if (segment == "." || segment == "..") return not_found();
        if (!segment.empty()) relative /= std::string(segment);
        if (slash == std::string_view::npos) break;
        rest = rest.substr(slash + 1);
    }
    std::error_code error;
    std::filesystem::path file = root_ / relative;
    if (std::filesystem::is_directory(file, error)) file /= "index.html";
    const std::filesystem::path resolved = std::filesystem::canonical(file, error);
    if (error || !lies_within(root_, resolved) || !std::filesystem::is_regular_file(resolved, error)) {
        return not_found();
    }
    Reply reply;
    reply.content_type = content_type_of(resolved);
    std::filesystem::path sent = resolved;
    const std::filesystem::path compressed = std::filesystem::canonical(resolved.string() + ".gz", error);
    const bool has_compressed = !error && lies_within(root_, compressed) && std::filesystem::is_regular_file(compressed, error);
    if (has_compressed) {
        // Caches must keep the two forms apart.
        reply.headers.emplace_back(http::field::vary, "Accept-Encoding");
        if (encoding == Encoding::GzipAccepted) {
            sent = compressed;
            reply.headers.emplace_back(http::field::content_encoding, "gzip");
        }
    }
    boost::beast::error_code open_error;
    reply.file.emplace();
    reply.file->open(sent.c_str(), boost::beast::file_mode::scan, open_error);
    if (open_error) return not_found();
    return reply;
}

bool StaticFiles::accepts_gzip(std::string_view accept_encoding) {
    while (!accept_encoding.empty()) {
        const auto comma = accept_encoding.find(',');
        std::string_view entry = accept_encoding.substr(0, comma);
        accept_encoding = comma == std::string_view::npos ? std::string_view() : accept_encoding.substr(comma + 1);
        const auto semicolon = entry.find(';');
        std::string_view name = entry.substr(0, semicolon);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        if (name != "gzip") continue;
        if (semicolon == std::string_view::npos) return true;
        std::string_view parameters = entry.substr(semicolon + 1);
        while (!parameters.empty() && parameters.front() == ' ') parameters.remove_prefix(1);
        // "q=0", "q=0.0", "q=0.000" refuse the encoding; any other weight takes it.
        if (parameters.substr(0, 2) == "q=") {
            const std::string_view weight = parameters.substr(2);
            const bool zero = !weight.empty() && weight.front() == '0' &&
                              weight.find_first_not_of("0.", 0) == std::string_view::npos;
            return !zero;
        }
        return true;
    }
    return false;
}

}  // namespace chompstop::server
