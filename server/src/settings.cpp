#include "settings.h"

#include <charconv>
#include <stdexcept>

#include <boost/asio/ip/address.hpp>

#include "access_code.h"
#include "config_file.h"

namespace chompstop::server {
namespace {

long long parse_whole_number(const std::string& key, const std::string& value, long long minimum,
                             long long maximum) {
    long long number = 0;
    const auto* end = value.data() + value.size();
    const auto [pointer, error] = std::from_chars(value.data(), end, number);
    if (value.empty() || error != std::errc{} || pointer != end || number < minimum || number > maximum) {
        throw std::invalid_argument(key + ": expected a whole number from " + std::to_string(minimum) +
                                    " to " + std::to_string(maximum) + ", got \"" + value + "\"");
    }
    return number;
}

double parse_rate(const std::string& key, const std::string& value) {
    std::size_t used = 0;
    double number = 0;
    try {
        number = std::stod(value, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (value.empty() || used != value.size() || !(number >= 0) || number > 1e9) {
        throw std::invalid_argument(key + ": expected a number of at least 0, got \"" + value + "\"");
    }
    return number;
}

// A comma-separated list; spaces around the items are ignored, empty items dropped.
std::vector<std::string> parse_list(const std::string& value) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= value.size()) {
        const auto comma = std::min(value.find(',', start), value.size());
        std::string item = value.substr(start, comma - start);
        const auto first = item.find_first_not_of(" \t");
        const auto last = item.find_last_not_of(" \t");
        if (first != std::string::npos) items.push_back(item.substr(first, last - first + 1));
        start = comma + 1;
    }
    return items;
}

bool parse_switch(const std::string& key, const std::string& value) {
    if (value == "on" || value == "true" || value == "1") return true;
    if (value == "off" || value == "false" || value == "0") return false;
    throw std::invalid_argument(key + ": expected on or off, got \"" + value + "\"");
}

// Flags are the config keys with dashes; the codes are deliberately not among them, since a
// command line is visible to every user of the machine.
std::string key_of_flag(const std::string& flag) {
    std::string key = flag.substr(2);
    for (char& character : key) {
        if (character == '-') character = '_';
    }
    if (key == "write_code" || key == "read_code") {
        throw std::invalid_argument(flag + ": the codes are read from CHOMPSTOP_WRITE_CODE / "
                                    "CHOMPSTOP_READ_CODE or the config file, never from the command line");
    }
    return key;
}

}  // namespace

void Settings::apply(const std::string& key, const std::string& value) {
    if (key == "bind") {
        bind_address = value;
    } else if (key == "port") {
        port = static_cast<int>(parse_whole_number(key, value, 0, 65535));
    } else if (key == "data_dir") {
        data_directory = value;
    } else if (key == "db") {
        database = value;
    } else if (key == "web") {
        if (value.empty()) {
            web_directory.reset();
        } else {
            web_directory = value;
        }
    } else if (key == "write_code") {
        write_code = value;
    } else if (key == "read_code") {
        read_code = value;
    } else if (key == "threads") {
        io_threads = static_cast<std::size_t>(parse_whole_number(key, value, 0, 256));
    } else if (key == "max_connections") {
        max_connections = static_cast<std::size_t>(parse_whole_number(key, value, 1, 1000000));
    } else if (key == "max_connections_per_address") {
        max_connections_per_address = static_cast<std::size_t>(parse_whole_number(key, value, 0, 1000000));
    } else if (key == "keep_alive_timeout_seconds") {
        keep_alive_timeout = std::chrono::seconds(parse_whole_number(key, value, 1, 3600));
    } else if (key == "trusted_proxies") {
        trusted_proxies.clear();
        for (const std::string& item : parse_list(value)) {
            boost::system::error_code error;
            boost::asio::ip::make_address(item, error);
            if (error) throw std::invalid_argument(key + ": \"" + item + "\" is not an IP address");
            trusted_proxies.push_back(item);
        }
    } else if (key == "allowed_origins") {
        allowed_origins.clear();
        for (const std::string& item : parse_list(value)) {
            const bool web_scheme = item.rfind("http://", 0) == 0 || item.rfind("https://", 0) == 0;
            const auto authority = item.substr(item.find("://") + 3);
            if (!web_scheme || authority.empty() || authority.find('/') != std::string::npos) {
                throw std::invalid_argument(key + ": \"" + item +
                                            "\" is not an origin like https://chompstop.example or http://host:8080");
            }
            allowed_origins.push_back(item);
        }
    } else if (key == "max_header_bytes") {
        max_header_bytes = static_cast<std::size_t>(parse_whole_number(key, value, 512, 1 << 20));
    } else if (key == "request_timeout_seconds") {
        request_timeout = std::chrono::seconds(parse_whole_number(key, value, 1, 3600));
    } else if (key == "rate_limit_per_second") {
        rate_limit_per_second = parse_rate(key, value);
    } else if (key == "rate_limit_burst") {
        rate_limit_burst = parse_rate(key, value);
    } else if (key == "max_batch_size") {
        max_batch_size = static_cast<std::size_t>(parse_whole_number(key, value, 1, 100000));
    } else if (key == "max_pending_adds") {
        max_pending_adds = static_cast<std::size_t>(parse_whole_number(key, value, 1, 10000000));
    } else if (key == "board_refresh_ms") {
        board_refresh = std::chrono::milliseconds(parse_whole_number(key, value, 10, 3600000));
    } else if (key == "access_log") {
        access_log = parse_switch(key, value);
    } else if (key == "board_mode") {
        if (value == "open") {
            board_mode = BoardMode::open;
        } else if (value == "verified") {
            board_mode = BoardMode::verified;
        } else {
            throw std::invalid_argument(key + ": expected open or verified, got \"" + value + "\"");
        }
    } else if (key == "replay_workers") {
        replay_workers = static_cast<std::size_t>(parse_whole_number(key, value, 0, 256));
    } else if (key == "max_waiting_replays") {
        max_waiting_replays = static_cast<std::size_t>(parse_whole_number(key, value, 1, 100000));
    } else if (key == "replay_time_limit_ms") {
        replay_time_limit = std::chrono::milliseconds(parse_whole_number(key, value, 1, 600000));
    } else if (key == "assets") {
        assets_directory = value;
    } else if (key == "base_url") {
        // The game's build reads this key from the shared config file; the server has no use for it.
    } else {
        throw std::invalid_argument("unknown setting \"" + key + "\"");
    }
}

Settings Settings::from_command_line(const std::vector<std::string>& arguments,
                                     const std::map<std::string, std::string>& environment,
                                     const std::filesystem::path& default_config_path) {
    std::vector<std::pair<std::string, std::string>> flags;
    std::optional<std::filesystem::path> config_path;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (argument.rfind("--", 0) != 0 || argument.size() < 3) {
            throw std::invalid_argument("unexpected argument \"" + argument + "\"");
        }
        std::string flag = argument;
        std::string value;
        if (const auto equals = argument.find('='); equals != std::string::npos) {
            flag = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        } else {
            if (index + 1 >= arguments.size()) throw std::invalid_argument(flag + ": missing value");
            value = arguments[++index];
        }
        if (flag == "--config") {
            config_path = value;
        } else {
            flags.emplace_back(key_of_flag(flag), value);
        }
    }

    Settings settings;
    if (config_path || std::filesystem::exists(default_config_path)) {
        const ConfigFile file = ConfigFile::read(config_path ? *config_path : default_config_path);
        for (const auto& [key, value] : file.entries()) settings.apply(key, value);
    }
    if (const auto found = environment.find("CHOMPSTOP_WRITE_CODE"); found != environment.end()) {
        settings.write_code = found->second;
    }
    if (const auto found = environment.find("CHOMPSTOP_READ_CODE"); found != environment.end()) {
        settings.read_code = found->second;
    }
    for (const auto& [key, value] : flags) settings.apply(key, value);
    settings.validate();
    return settings;
}

void Settings::validate() const {
    if (!port) throw std::invalid_argument("no port: give --port or port= in the config file");
    if (write_code.empty() || read_code.empty()) {
        throw std::invalid_argument(
            "the write and read codes must be set (CHOMPSTOP_WRITE_CODE / CHOMPSTOP_READ_CODE or "
            "write_code= / read_code= in the config file)");
    }
    if (!AccessCode::is_valid_write_code(write_code)) {
        throw std::invalid_argument("the write code must be 44 letters or digits");
    }
    if (!AccessCode::is_valid_read_code(read_code)) {
        throw std::invalid_argument("the read code must be 24 lowercase hexadecimal digits");
    }
    if (rate_limit_per_second > 0 && rate_limit_burst < 1) {
        throw std::invalid_argument("rate_limit_burst must be at least 1 when the rate limit is on");
    }
    if (web_directory && !std::filesystem::is_directory(*web_directory)) {
        throw std::invalid_argument("--web: \"" + web_directory->string() + "\" is not a directory");
    }
}

std::string Settings::usage() {
    return "usage: chompstop-server [--config FILE] [--port N] [--bind ADDRESS] [--data-dir DIR]\n"
           "                        [--db PATH|postgres://...] [--web DIR] [--threads N]\n"
           "                        [--max-connections N] [--max-connections-per-address N]\n"
           "                        [--max-header-bytes N] [--request-timeout-seconds N]\n"
           "                        [--keep-alive-timeout-seconds N] [--rate-limit-per-second R]\n"
           "                        [--rate-limit-burst N] [--max-batch-size N] [--max-pending-adds N]\n"
           "                        [--board-refresh-ms N] [--access-log on|off]\n"
           "                        [--trusted-proxies ADDRESS,...] [--allowed-origins ORIGIN,...]\n"
           "                        [--board-mode open|verified] [--replay-workers N]\n"
           "                        [--max-waiting-replays N] [--replay-time-limit-ms N] [--assets DIR]\n"
           "The codes come from CHOMPSTOP_WRITE_CODE and CHOMPSTOP_READ_CODE or the config file.\n"
           "--board-mode verified (as config/leaderboard.conf ships) takes only rounds sent with their\n"
           "replay, which the server plays itself on --replay-workers threads (default: half the\n"
           "hardware threads), each within --replay-time-limit-ms (5000); --assets names the game's\n"
           "assets directory (default: assets beside the program, else ./assets), whose interface\n"
           "motions the rounds are played with.\n"
           "open (the default without a config file) also takes the plain add request.\n";
}

}  // namespace chompstop::server
