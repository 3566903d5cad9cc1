/*
 * Answers a request target with a file below a fixed root directory, or with 404 or 304. Serve
 * decodes and checks the path, and FormAt resolves it and confirms that it still lies under the
 * root. PreferredEncoding then picks between the plain file and its stored .br and .gz neighbours.
 * The validators are built from the form that was picked and compared with what the client sent. A
 * full answer carries an opened file, not its bytes.
 */
#include "static_files.h"

#include <array>
#include <chrono>
#include <ctime>
#include <map>
#include <optional>

#include "percent_decoding.h"

namespace chompstop::server {
namespace http = boost::beast::http;

namespace {

// 31536000 seconds are 365 days. Used only for names that carry a content hash, where new content
// means a new name.
constexpr std::string_view immutable = "public, max-age=31536000, immutable";

// Indexed by tm_wday, which counts from Sunday as 0; the months below follow tm_mon, with January
// as 0.
constexpr std::array<std::string_view, 7> dayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> monthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

Reply NotFound() { return Reply::Text(http::status::not_found, "Not Found\n"); }

// Compares whole path components, so the root /srv/web does not match /srv/website/a. It resolves
// neither links nor "..", so both paths must be canonical already.
bool LiesWithin(const std::filesystem::path& root, const std::filesystem::path& candidate) {
    auto rootPart = root.begin();
    auto candidatePart = candidate.begin();
    for (; rootPart != root.end(); ++rootPart, ++candidatePart) {
        if (candidatePart == candidate.end() || *rootPart != *candidatePart) return false;
    }
    return true;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Folds ASCII letters only, independent of the locale.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// A weight as thousandths: "1", "1.000", "0", "0.5", "0.125". Anything else is malformed.
std::optional<int> ParseWeight(std::string_view text) {
    if (text.empty() || (text.front() != '0' && text.front() != '1')) return std::nullopt;
    // Works in integers: "0.125" becomes 0 + 100 + 20 + 5 = 125. The length limit of 5 leaves room
    // for three decimals, so scale never reaches 0 while a digit is still to be added.
    int thousandths = text.front() == '1' ? 1000 : 0;
    if (text.size() == 1) return thousandths;
    if (text[1] != '.' || text.size() > 5) return std::nullopt;
    int scale = 100;
    for (const char digit : text.substr(2)) {
        if (digit < '0' || digit > '9') return std::nullopt;
        // A leading 1 may be followed by zeros only, since a weight cannot exceed 1.
        if (thousandths == 1000 && digit != '0') return std::nullopt;
        thousandths += (digit - '0') * scale;
        scale /= 10;
    }
    return thousandths;
}

// A file's modification time in whole seconds since 1970, as HTTP dates count.
std::int64_t SecondsSinceEpoch(std::filesystem::file_time_type time) {
    // The file clock's epoch is up to the implementation, so the time is converted to the system
    // clock before counting.
    const auto system = std::chrono::file_clock::to_sys(time);
    return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

// "Sun, 06 Nov 1994 08:49:37 GMT", written without the C locale's help so no locale changes it.
std::string HttpDate(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    // The text takes 29 characters and a terminator for four-digit years.
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", dayNames[parts.tm_wday].data(),
                  parts.tm_mday, monthNames[parts.tm_mon].data(), parts.tm_year + 1900, parts.tm_hour, parts.tm_min,
                  parts.tm_sec);
    return text;
}

// Reads the date form that browsers send back (the one HttpDate writes); any other form reads
// as no date, which only costs the client a full answer.
std::optional<std::int64_t> ParseHttpDate(std::string_view text) {
    text = Trimmed(text);
    // The fixed length of 29 is checked first, which keeps every index used below within the text.
    if (text.size() != 29 || text.substr(3, 2) != ", " || text.substr(25) != " GMT") return std::nullopt;
    // Reads exactly the given count of digits; a sign or space in the field makes the date
    // unreadable.
    const auto number = [&](std::size_t at, std::size_t digits) -> std::optional<int> {
        int value = 0;
        for (std::size_t i = at; i < at + digits; ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    int month = -1;
    for (std::size_t i = 0; i < monthNames.size(); ++i) {
        if (text.substr(8, 3) == monthNames[i]) month = static_cast<int>(i);
    }
    // Offsets follow the fixed layout: day at 5, month name at 8, year at 12, time from 17. The
    // weekday name is not compared with the date.
    const auto day = number(5, 2), year = number(12, 4), hour = number(17, 2), minute = number(20, 2),
               second = number(23, 2);
    if (month < 0 || !day || !year || !hour || !minute || !second || text[7] != ' ' || text[11] != ' ' ||
        text[16] != ' ' || text[19] != ':' || text[22] != ':') {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year(*year), std::chrono::month(month + 1),
                                           std::chrono::day(static_cast<unsigned>(*day))};
    // date.ok() refuses days such as 31 February. Second 60 is allowed for leap seconds.
    if (!date.ok() || *hour > 23 || *minute > 59 || *second > 60) return std::nullopt;
    const auto days = std::chrono::sys_days(date).time_since_epoch().count();
    // For 06 Nov 1994 08:49:37 this is 9075 days * 86400 + 31777 = 784111777.
    return static_cast<std::int64_t>(days) * 86400 + *hour * 3600 + *minute * 60 + *second;
}

// Whether an If-None-Match value names the tag: "*", or a list of tags compared weakly (a
// "W/" prefix does not count), as the header's rules ask.
bool MatchesTag(std::string_view ifNoneMatch, std::string_view tag) {
    if (Trimmed(ifNoneMatch) == "*") return true;
    while (!ifNoneMatch.empty()) {
        const auto comma = ifNoneMatch.find(',');
        std::string_view entry = Trimmed(ifNoneMatch.substr(0, comma));
        // The last entry needs its own case: npos + 1 wraps to 0, and the loop would read the same
        // text forever.
        ifNoneMatch = comma == std::string_view::npos ? std::string_view() : ifNoneMatch.substr(comma + 1);
        if (entry.substr(0, 2) == "W/") entry.remove_prefix(2);
        if (entry == tag) return true;
    }
    return false;
}

// One stored version of a file, plain or compressed, with the size and time its tag is made of.
struct Form {
    std::filesystem::path file;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
};

// canonical() follows symbolic links and fails for a missing file, so the check against the root
// sees the real location: a link leading outside yields no form. Errors come back as an empty
// result, not as exceptions.
std::optional<Form> FormAt(const std::filesystem::path& root, const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(file, error);
    if (error || !LiesWithin(root, resolved) || !std::filesystem::is_regular_file(resolved, error)) {
        return std::nullopt;
    }
    Form form{resolved, std::filesystem::file_size(resolved, error), std::filesystem::last_write_time(resolved, error)};
    if (error) return std::nullopt;
    return form;
}

}  // namespace

// LiesWithin needs a canonical root. canonical() throws if the directory does not exist, so
// construction fails then.
StaticFiles::StaticFiles(const std::filesystem::path& root) : root_(std::filesystem::canonical(root)) {}

// Looks at the last extension only and is case-sensitive: ".PNG" falls through to the generic
// type. The returned views point at string literals and stay valid.
std::string_view StaticFiles::ContentTypeOf(const std::filesystem::path& file) {
    static const std::map<std::string, std::string_view, std::less<>> types = {
        {".html", "text/html; charset=utf-8"}, {".htm", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"}, {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"}, {".json", "application/json"},
        {".wasm", "application/wasm"}, {".png", "image/png"}, {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"}, {".gif", "image/gif"}, {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"}, {".webp", "image/webp"}, {".txt", "text/plain; charset=utf-8"},
        {".ogg", "audio/ogg"}, {".wav", "audio/wav"}, {".mp3", "audio/mpeg"},
        {".ttf", "font/ttf"}, {".otf", "font/otf"}, {".woff", "font/woff"}, {".woff2", "font/woff2"},
        {".webmanifest", "application/manifest+json"},
    };
    const auto found = types.find(file.extension().string());
    return found == types.end() ? std::string_view("application/octet-stream") : found->second;
}

// Expects name.hash.extension with at least 8 lower-case hex digits: "app.3f9a1c2e.js" passes,
// "app.min.js" does not. A name that starts with the hash's dot is refused.
bool StaticFiles::IsContentHashed(std::string_view fileName) {
    const auto extension = fileName.rfind('.');
    if (extension == std::string_view::npos) return false;
    const std::string_view stem = fileName.substr(0, extension);
    const auto dot = stem.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string_view hash = stem.substr(dot + 1);
    return hash.size() >= 8 && hash.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

Reply StaticFiles::Serve(std::string_view target, const Request& request) const {
    const std::string_view path = target.substr(0, target.find('?'));
    // Decoding precedes all checks, so "%2e%2e" is seen as ".." by the segment loop below.
    const auto decoded = PercentDecoding::Decode(path);
    if (!decoded || decoded->empty() || decoded->front() != '/' ||
        decoded->find('\0') != std::string::npos || decoded->find('\\') != std::string::npos) {
        return NotFound();
    }
    std::filesystem::path relative;
    std::string_view rest = std::string_view(*decoded).substr(1);
    // Empty segments are dropped: "/img//logo.png" becomes img/logo.png, and "/" leaves an empty
    // path, which means the root directory itself.
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        // "." and ".." included: nothing whose name starts with a dot is ever served.
        if (!segment.empty() && segment.front() == '.') return NotFound();
        if (!segment.empty()) relative /= std::string(segment);
        if (slash == std::string_view::npos) break;
        rest = rest.substr(slash + 1);
    }
    std::error_code error;
    std::filesystem::path file = root_ / relative;
    // A directory is answered with its index page; without one, FormAt finds nothing and the
    // answer is 404.
    if (std::filesystem::is_directory(file, error)) file /= "index.html";
    const std::optional<Form> plain = FormAt(root_, file);
    if (!plain) return NotFound();

    Reply reply;
    reply.contentType = ContentTypeOf(plain->file);
    // The compressed neighbours pass through FormAt too, so a link from one of them out of the
    // root is ignored.
    const std::optional<Form> brotli = FormAt(root_, plain->file.string() + ".br");
    const std::optional<Form> gzip = FormAt(root_, plain->file.string() + ".gz");
    // Caches must keep the forms apart.
    if (brotli || gzip) reply.headers.emplace_back(http::field::vary, "Accept-Encoding");
    const Encoding encoding = PreferredEncoding(request.acceptEncoding, brotli.has_value(), gzip.has_value());
    // A compressed form is chosen only if it was reported as available, so the optional read here
    // holds a value.
    const Form& sent = encoding == Encoding::Brotli ? *brotli : encoding == Encoding::Gzip ? *gzip : *plain;
    if (encoding != Encoding::Identity) {
        reply.headers.emplace_back(http::field::content_encoding, encoding == Encoding::Brotli ? "br" : "gzip");
    }

    // The plain name is tested because a ".gz" suffix would shift the dots and hide the hash. With
    // "no-cache" a cache may keep the file but must ask again before each use, which the tag below
    // can answer with 304.
    reply.headers.emplace_back(http::field::cache_control,
                               IsContentHashed(plain->file.filename().string()) ? immutable : "no-cache");
    // The tag names the form that is sent, so a cache never takes the gzip bytes for the brotli ones.
    const std::int64_t modified = SecondsSinceEpoch(sent.modified);
    // The full-resolution count tells apart two writes within one second, which Last-Modified
    // cannot.
    const auto nanoseconds = sent.modified.time_since_epoch().count();
    char tag[64];
    std::snprintf(tag, sizeof tag, "\"%jx-%jx%s\"", static_cast<std::uintmax_t>(sent.size),
                  static_cast<std::uintmax_t>(nanoseconds),
                  encoding == Encoding::Brotli ? "-br" : encoding == Encoding::Gzip ? "-gz" : "");
    reply.headers.emplace_back(http::field::etag, tag);
    reply.headers.emplace_back(http::field::last_modified, HttpDate(modified));

    // If-Modified-Since only counts when the client has no tag to offer.
    bool notModified = false;
    if (!request.ifNoneMatch.empty()) {
        notModified = MatchesTag(request.ifNoneMatch, tag);
    } else if (const auto since = ParseHttpDate(request.ifModifiedSince)) {
        // Both sides are whole seconds, so a client that returns the Last-Modified value it was
        // given compares as equal.
        notModified = modified <= *since;
    }
    // A 304 goes out with the headers set so far and without opening the file.
    if (notModified) {
        reply.status = http::status::not_modified;
        return reply;
    }
    boost::beast::error_code openError;
    reply.file.emplace();
    reply.file->open(sent.file.c_str(), boost::beast::file_mode::scan, openError);
    // The file may have gone since FormAt looked at it. A fresh reply is returned, so the cache
    // headers gathered above do not go out with the 404.
    if (openError) return NotFound();
    return reply;
}

// Picks the available coding with the highest weight. On a tie Brotli wins over gzip, and both win
// over the plain file. "gzip, br;q=0.5" gives 1000 against 500 and so gzip, while "gzip, br" gives
// Brotli. An empty header leaves all weights at 0 and yields the plain file.
StaticFiles::Encoding StaticFiles::PreferredEncoding(std::string_view acceptEncoding, bool brotliAvailable,
                                                       bool gzipAvailable) {
    // Weights in thousandths; absent means the header does not name the coding.
    std::optional<int> brotli, gzip, identity, any;
    while (!acceptEncoding.empty()) {
        const auto comma = acceptEncoding.find(',');
        std::string_view entry = acceptEncoding.substr(0, comma);
        acceptEncoding = comma == std::string_view::npos ? std::string_view() : acceptEncoding.substr(comma + 1);
        const auto semicolon = entry.find(';');
        const std::string_view name = Trimmed(entry.substr(0, semicolon));
        // A coding named without a weight counts in full.
        std::optional<int> weight = 1000;
        if (semicolon != std::string_view::npos) {
            const std::string_view parameter = Trimmed(entry.substr(semicolon + 1));
            if (parameter.size() >= 2 && (parameter[0] == 'q' || parameter[0] == 'Q') && parameter[1] == '=') {
                weight = ParseWeight(parameter.substr(2));
            } else {
                // Any parameter other than q makes the entry unreadable, and it is skipped below.
                weight.reset();
            }
        }
        // An entry that cannot be read says nothing.
        if (!weight) continue;
        // When a coding is named twice, the last readable entry counts.
        if (EqualsIgnoringCase(name, "br")) brotli = weight;
        else if (EqualsIgnoringCase(name, "gzip")) gzip = weight;
        else if (EqualsIgnoringCase(name, "identity")) identity = weight;
        else if (name == "*") any = weight;
    }
    // A coding's own weight goes before the wildcard: "br;q=0, *" rules out Brotli but gives gzip
    // 1000. With neither, the weight is 0 and the coding is not used.
    const int brotliWeight = brotliAvailable ? brotli.value_or(any.value_or(0)) : 0;
    const int gzipWeight = gzipAvailable ? gzip.value_or(any.value_or(0)) : 0;
    // The file as it is takes part only with a weight of its own; otherwise it is what is left.
    const int identityWeight = identity.value_or(any.value_or(0));
    if (brotliWeight > 0 && brotliWeight >= gzipWeight && brotliWeight >= identityWeight) return Encoding::Brotli;
    if (gzipWeight > 0 && gzipWeight >= identityWeight) return Encoding::Gzip;
    return Encoding::Identity;
}

}  // namespace chompstop::server
