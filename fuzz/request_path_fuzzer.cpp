// Request targets as any client on the network may send them, through the service's router: the
// first byte picks the method, the rest is the target.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "board_store.h"
#include "fuzz/fuzz_check.h"
#include "group_commit_writer.h"
#include "log.h"
#include "percent_decoding.h"
#include "rate_limiter.h"
#include "request_router.h"
#include "static_files.h"
#include "submission.h"

namespace {

namespace server = chompstop::server;
namespace http = boost::beast::http;

constexpr std::string_view writeCode = "AbCdEfGhIjKlMnOpQrStUvWxYz0123456789abcdefgh";
constexpr std::string_view readCode = "0123456789abcdef01234567";
// A file outside the web directory and a dotfile inside; their sizes tell them apart from every
// file that may be served.
constexpr std::size_t secretSize = 7777;
constexpr std::size_t hiddenSize = 6666;

// The router never touches the store; the writer needs one to start.
class EmptyStore : public server::BoardStore {
public:
    void AddAll(const std::vector<server::Submission>&) override {}
    std::vector<server::BoardEntry> Best(std::size_t) override { return {}; }
    ReplayUse ReplayUseOf(const std::string&, const std::string&) override { return ReplayUse::None; }
    std::optional<std::string> Replay(const std::string&, std::int32_t) override { return std::nullopt; }
    std::vector<server::BoardEntry> DailyBest(std::int32_t, std::size_t) override { return {}; }
    std::string KeepSecret(const std::string&, const std::string& candidate) override { return candidate; }
    void AddTicket(const StoredTicket&, const std::string&, std::size_t, std::int64_t) override {}
    TicketClaimResult ClaimTicket(const std::string&, const std::string&, std::int64_t) override { return {}; }
};

struct Service {
    std::filesystem::path directory;
    server::BoardCache cache;
    server::Log log{std::fopen("/dev/null", "w")};
    std::unique_ptr<server::GroupCommitWriter> writer;
    server::RateLimiter limiter{0, 0};
    std::unique_ptr<server::RequestRouter> router;

    Service() {
        directory = std::filesystem::temp_directory_path() / ("chompstop-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory / "web" / "assets");
        std::ofstream(directory / "web" / "index.html") << "<html></html>";
        std::ofstream(directory / "web" / "assets" / "game.js") << "start();";
        std::ofstream(directory / "secret") << std::string(secretSize, 's');
        std::ofstream(directory / "web" / ".env") << std::string(hiddenSize, 'h');
        std::ofstream(directory / "web" / "index.html.br") << "compressed";
        std::error_code ignored;
        std::filesystem::create_symlink(directory / "secret", directory / "web" / "link", ignored);
        writer = std::make_unique<server::GroupCommitWriter>(
            std::make_unique<EmptyStore>(), cache, log,
            server::GroupCommitWriter::Limits{16, 16, std::chrono::milliseconds(60000)});
        router = std::make_unique<server::RequestRouter>(std::string(writeCode), std::string(readCode), cache, *writer,
                                                         limiter, server::StaticFiles(directory / "web"));
    }
    ~Service() {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
};

Service& TheService() {
    static Service service;
    return service;
}

bool IsSafeName(std::string_view name) {
    for (const char character : name) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte < 0x20 || byte == 0x7F || character == '|') return false;
    }
    return !name.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static constexpr http::verb methods[] = {http::verb::get, http::verb::head, http::verb::post,
                                              http::verb::put, http::verb::delete_};
    const http::verb method = methods[data[0] % std::size(methods)];
    const std::string_view target(reinterpret_cast<const char*>(data + 1), size - 1);
    Service& service = TheService();

    const auto outcome = service.router->Route(method, target, "192.0.2.1");
    if (const auto* submission = std::get_if<server::Submission>(&outcome)) {
        // Only a GET with the write code adds, and what it adds fits one board line.
        FUZZ_CHECK(method == http::verb::get);
        FUZZ_CHECK(target.find(writeCode) != std::string_view::npos);
        FUZZ_CHECK(IsSafeName(submission->Name()));
    } else if (std::holds_alternative<server::RequestRouter::Deferred>(outcome)) {
        // Only a stored replay is looked up later, and only with the read code.
        FUZZ_CHECK(target.find(readCode) != std::string_view::npos);
    } else {
        const auto& reply = std::get<server::Reply>(outcome);
        if (reply.file) FUZZ_CHECK(reply.file->size() != secretSize && reply.file->size() != hiddenSize);
        if (reply.board) FUZZ_CHECK(target.find(readCode) != std::string_view::npos);
    }
    // The same bytes as the headers that pick a file's form and revalidate it: the page is
    // sent, or found unchanged without a body.
    const auto page = service.router->Route(http::verb::get, "/index.html", "192.0.2.1", {target, target, target});
    const auto& pageReply = std::get<server::Reply>(page);
    FUZZ_CHECK(pageReply.status == http::status::ok ? pageReply.file.has_value()
                                                     : pageReply.status == http::status::not_modified && !pageReply.file);

    // A log line never carries the write code.
    FUZZ_CHECK(service.router->Redacted(target).find(writeCode) == std::string::npos);

    // The two add segments on their own: a name taken is safe, and decoding is the identity on
    // text without "%".
    const std::size_t middle = target.size() / 2;
    const auto parsed = server::Submission::Parse(target.substr(0, middle), target.substr(middle));
    if (const auto* submission = std::get_if<server::Submission>(&parsed)) FUZZ_CHECK(IsSafeName(submission->Name()));
    if (target.find('%') == std::string_view::npos) {
        const auto decoded = server::PercentDecoding::Decode(target);
        FUZZ_CHECK(decoded && *decoded == target);
    }
    return 0;
}
