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

Reply StaticFiles::serve(std::string_view target) const {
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
    boost::beast::error_code open_error;
    reply.file.emplace();
    reply.file->open(resolved.c_str(), boost::beast::file_mode::scan, open_error);
    if (open_error) return not_found();
    reply.content_type = content_type_of(resolved);
    return reply;
}

}  // namespace chompstop::server
