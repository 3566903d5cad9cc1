#include "leaderboard_service.h"

#include <sys/resource.h>

#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/platform/render/scene_drawer.h"

namespace chompstop::server {
namespace {

std::size_t io_thread_count(const Settings& settings) {
    if (settings.io_threads > 0) return settings.io_threads;
    return std::max(1u, std::thread::hardware_concurrency());
}

std::optional<StaticFiles> static_files_of(const Settings& settings) {
    if (!settings.web_directory) return std::nullopt;
    return StaticFiles(*settings.web_directory);
}

// Descriptors the process needs besides its connections: the listener, the reserve, the
// database, the log, a file being served per thread, the library's own.
constexpr rlim_t descriptors_besides_connections = 64;

// Raises the soft open-file limit to the hard one (a service default of 1024 is common and
// smaller than max_connections allows) and says so when even that is too few.
void check_open_file_limit(const Settings& settings, Log& log) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    const rlim_t wanted = static_cast<rlim_t>(settings.max_connections) + descriptors_besides_connections;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
        log.line("warning: the open-file limit (" + std::to_string(limit.rlim_cur) + ") is below what max_connections " +
                 std::to_string(settings.max_connections) + " needs (" + std::to_string(wanted) +
                 "); newcomers past the limit get 503");
    }
}

// Reads the interface motions rounds are played with from the game's assets. A verified board
// cannot start without them; an open one starts and takes no replays.
std::filesystem::path assets_directory_of(const Settings& settings) {
    if (!settings.assets_directory.empty()) return settings.assets_directory;
    std::error_code failure;
    const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", failure);
    const std::filesystem::path beside = program.parent_path() / "assets";
    if (!failure && std::filesystem::is_directory(beside, failure)) return beside;
    return "assets";
}

bool load_motions(const Settings& settings, Log& log, engine::InterfaceMotions& motions) {
    const std::filesystem::path file = assets_directory_of(settings) / "animation" / "interface_motion.json";
    std::vector<engine::platform::Flipbook> flipbooks;
    std::string error;
    if (engine::platform::LoadPresentation(file.string(), motions, flipbooks, error)) return true;
    if (settings.board_mode == Settings::BoardMode::verified) {
        throw std::invalid_argument("--assets: the game's interface motions, which replays are played with, "
                                    "cannot be read: " + error);
    }
    log.line("warning: replays are not taken: the game's interface motions cannot be read (" + error +
             "); give the game's assets directory with --assets");
    return false;
}

std::size_t replay_worker_count(const Settings& settings) {
    if (settings.replay_workers > 0) return settings.replay_workers;
    return std::max(1u, std::thread::hardware_concurrency() / 2);
}

std::filesystem::path scratch_root_of() {
    std::error_code failure;
    std::filesystem::path base = std::filesystem::temp_directory_path(failure);
    if (failure) base = "/tmp";
    return base / ("chompstop-server-" + std::to_string(::getpid()));
}

}  // namespace

LeaderboardService::LeaderboardService(const Settings& settings, Log& log)
    : settings_(settings),
      log_(log),
      writer_(BoardStore::open(settings), cache_, log,
              {settings.max_batch_size, settings.max_pending_adds, settings.board_refresh}),
      motions_(),
      can_verify_(load_motions(settings, log, motions_)),
      scratch_root_(scratch_root_of()),
      tickets_(TicketBook::Limits{}),
      replayer_(motions_, scratch_root_),
      verifier_(can_verify_ ? std::make_unique<ReplayVerifier>(
                                  ReplayVerifier::Limits{replay_worker_count(settings), settings.max_waiting_replays,
                                                         settings.replay_time_limit},
                                  ReplayRules{}, replayer_, tickets_, cache_, writer_, log)
                            : nullptr),
      rate_limiter_(settings.rate_limit_per_second, settings.rate_limit_burst),
      router_(settings.write_code, settings.read_code, cache_, writer_, rate_limiter_, static_files_of(settings),
              OriginPolicy(settings.allowed_origins),
              {settings.board_mode == Settings::BoardMode::verified, verifier_.get(),
               can_verify_ ? &tickets_ : nullptr}),
      client_addresses_(settings.trusted_proxies),
      contexts_(io_thread_count(settings)),
      access_log_(settings.access_log ? std::make_unique<AccessLog>(log, contexts_.size()) : nullptr),
      signals_(contexts_.acceptor_context(), SIGTERM, SIGINT),
      server_(contexts_,
              {settings.bind_address, static_cast<std::uint16_t>(*settings.port), settings.max_connections,
               settings.max_connections_per_address,
               {settings.max_header_bytes, settings.request_timeout, settings.keep_alive_timeout}},
              router_, client_addresses_, access_log_.get(), log) {
    check_open_file_limit(settings, log);
}

LeaderboardService::~LeaderboardService() {
    if (verifier_) verifier_->Stop();
    std::error_code ignored;
    std::filesystem::remove_all(scratch_root_, ignored);
}

void LeaderboardService::run() {
    signals_.async_wait([this](const boost::system::error_code& error, int) {
        if (!error) on_signal();
    });
    server_.start();
    const bool postgres = settings_.database.rfind("postgres", 0) == 0;
    log_.line("listening on " + server_.address() + " (storage: " +
              (postgres ? std::string("PostgreSQL") : std::string("SQLite")) + ", web files: " +
              (settings_.web_directory ? settings_.web_directory->string() : std::string("none")) + ", board: " +
              (settings_.board_mode == Settings::BoardMode::verified ? "verified rounds only" : "open") + ")");

    contexts_.run();
    // Every replay in progress has been answered by now; the verifier goes before the writer
    // it stores through.
    if (verifier_) verifier_->Stop();
    writer_.stop();
    if (access_log_) access_log_->stop();
    log_.line("stopped");
}

void LeaderboardService::on_signal() {
    log_.line("shutting down: finishing requests in progress");
    // Giving the signals back to their default action lets a second SIGTERM or SIGINT end the
    // process at once if the graceful stop takes too long.
    boost::system::error_code ignored;
    signals_.clear(ignored);
    server_.stop();
    contexts_.release();
}

}  // namespace chompstop::server
