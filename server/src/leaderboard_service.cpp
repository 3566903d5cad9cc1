#include "leaderboard_service.h"

#include <csignal>
#include <thread>
#include <vector>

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

}  // namespace

LeaderboardService::LeaderboardService(const Settings& settings, Log& log)
    : settings_(settings),
      log_(log),
      writer_(BoardStore::open(settings), cache_, log,
              {settings.max_batch_size, settings.max_pending_adds, settings.board_refresh}),
      rate_limiter_(settings.rate_limit_per_second, settings.rate_limit_burst),
      router_(settings.write_code, settings.read_code, cache_, writer_, rate_limiter_, static_files_of(settings)),
      contexts_(io_thread_count(settings)),
      signals_(contexts_.main_context(), SIGTERM, SIGINT),
      server_(contexts_,
              {settings.bind_address, static_cast<std::uint16_t>(*settings.port), settings.max_connections,
               {settings.max_header_bytes, settings.request_timeout}, settings.access_log},
              router_, log) {}

void LeaderboardService::run() {
    signals_.async_wait([this](const boost::system::error_code& error, int) {
        if (!error) on_signal();
    });
    server_.start();
    const bool postgres = settings_.database.rfind("postgres", 0) == 0;
    log_.line("listening on " + server_.address() + " (storage: " +
              (postgres ? std::string("PostgreSQL") : std::string("SQLite")) + ", web files: " +
              (settings_.web_directory ? settings_.web_directory->string() : std::string("none")) + ")");

    contexts_.run();
    writer_.stop();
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
