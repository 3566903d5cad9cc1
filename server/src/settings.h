#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace chompstop::server {

// Everything the service can be told. Values come, in rising priority, from the built-in
// defaults below, the config file, the environment and the command line.
class Settings {
public:
    std::string bind_address = "127.0.0.1";
    std::optional<int> port;
    std::filesystem::path data_directory = "data";
    std::string database;  // empty: an SQLite file in data_directory; else a path or postgres:// URL
    std::optional<std::filesystem::path> web_directory;
    std::string write_code;
    std::string read_code;

    std::size_t io_threads = 0;  // 0: one per hardware thread
    std::size_t max_connections = 1024;
    std::size_t max_connections_per_address = 64;  // 0: no limit per address
    std::size_t max_header_bytes = 8192;
    std::chrono::seconds request_timeout{10};     // the request line and headers, once a request began
    std::chrono::seconds keep_alive_timeout{15};  // an idle connection waiting for its next request
    double rate_limit_per_second = 20;  // 0 turns the limit off
    double rate_limit_burst = 60;
    std::size_t max_batch_size = 512;
    std::size_t max_pending_adds = 20000;
    std::chrono::milliseconds board_refresh{1000};
    bool access_log = true;
    // Peers whose X-Forwarded-For / Forwarded headers are believed (a reverse proxy in front).
    std::vector<std::string> trusted_proxies;
    // Sites (scheme://host[:port]) whose pages may add scores, besides the service's own address.
    std::vector<std::string> allowed_origins;

    // open: the add request stores scores as sent. verified: only rounds whose replay the service
    // played itself reach the board, and the add request is refused with a reason.
    enum class BoardMode { open, verified };
    BoardMode board_mode = BoardMode::open;
    std::size_t replay_workers = 0;  // 0: half the hardware threads, at least one
    std::size_t max_waiting_replays = 64;
    std::chrono::milliseconds replay_time_limit{5000};
    // The game's assets, for the interface motions a round is played with. Empty: the "assets"
    // directory beside the program (where the build puts the game's), else ./assets.
    std::filesystem::path assets_directory;

    // Parses the command line (argv without the program name). The config file named by
    // --config (or the default path when it exists) is read first, then the environment,
    // then the remaining flags. Throws std::invalid_argument with a message for the operator.
    static Settings from_command_line(const std::vector<std::string>& arguments,
                                      const std::map<std::string, std::string>& environment,
                                      const std::filesystem::path& default_config_path);

    // Applies one key=value pair as found in the config file (keys use underscores).
    void apply(const std::string& key, const std::string& value);

    // Checks the combination; throws std::invalid_argument naming the first problem.
    void validate() const;

    static std::string usage();
};

}  // namespace chompstop::server
