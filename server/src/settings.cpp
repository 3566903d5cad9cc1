#include "settings.h"

#include <boost/algorithm/string/case_conv.hpp>

#include <locale>
#include <charconv>
#include <stdexcept>

#include <boost/asio/ip/address.hpp>

#include "access_code.h"
#include "daily_deal.h"
#include "engine/storage/settings_text.h"
#include "host_policy.h"

namespace chompstop::server {
namespace {

// Names, hosts and setting values are compared in ASCII case.
std::string AsciiLowerCase(std::string_view text) { return boost::algorithm::to_lower_copy(std::string(text), std::locale::classic()); }

// Takes the whole text or nothing: from_chars skips no spaces and stops at the first character
// that is not part of the number, so "80x" leaves the pointer short of the end and is refused, as
// are " 80" and "+80". A number too large for long long comes back as an error, not as a wrapped
// value. Both bounds are inclusive.
long long ParseWholeNumber(const std::string& key, const std::string& value, long long minimum,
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

// Accepts fractions such as "2.5". stod stops at the first character it cannot use, so the count
// of used characters must equal the length: "2.5x" uses 3 of 4 and is refused.
double ParseRate(const std::string& key, const std::string& value) {
    std::size_t used = 0;
    double number = 0;
    try {
        number = std::stod(value, &used);
    } catch (const std::exception&) {
        // With a count of zero, any text that stod could not convert fails the length test below
        // and gets the same message as other bad input.
        used = 0;
    }
    // Written as !(number >= 0) because stod also reads "nan", which compares false with
    // everything; the upper bound stops "inf".
    if (value.empty() || used != value.size() || !(number >= 0) || number > 1e9) {
        throw std::invalid_argument(key + ": expected a number of at least 0, got \"" + value + "\"");
    }
    return number;
}

// A comma-separated list; spaces around the items are ignored, empty items dropped.
std::vector<std::string> ParseList(const std::string& value) {
    std::vector<std::string> items;
    std::size_t start = 0;
    // The loop runs once more when start equals the length, which is how text after the last comma
    // is handled. For "a, b," start goes 0, 2, 5 and 6, giving "a", "b" and an empty item that is
    // dropped.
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


// The words are matched exactly, so "On" or an empty value is an error rather than a silent off.
bool ParseSwitch(const std::string& key, const std::string& value) {
    if (value == "on" || value == "true" || value == "1") return true;
    if (value == "off" || value == "false" || value == "0") return false;
    throw std::invalid_argument(key + ": expected on or off, got \"" + value + "\"");
}

// The daily secret must stay unknown to players, and the config file is built into the game
// (the web build ships it to every browser), so it comes from the environment alone.
constexpr const char* dailySecretSource =
    "the daily secret is read from CHOMPSTOP_DAILY_SECRET only, never from the command line (which every "
    "user of the machine can read) or the config file (which the game's build embeds)";

// Flags are the config keys with dashes; the codes are deliberately not among them, since a
// command line is visible to every user of the machine.
std::string KeyOfFlag(const std::string& flag) {
    std::string key = flag.substr(2);
    for (char& character : key) {
        if (character == '-') character = '_';
    }
    if (key == "write_code" || key == "read_code") {
        throw std::invalid_argument(flag + ": the codes are read from CHOMPSTOP_WRITE_CODE / "
                                    "CHOMPSTOP_READ_CODE or the config file, never from the command line");
    }
    if (key == "daily_secret") throw std::invalid_argument(flag + ": " + dailySecretSource);
    return key;
}

}  // namespace

void Settings::Apply(const std::string& key, const std::string& value) {
    if (key == "bind") {
        bindAddress = value;
    } else if (key == "port") {
        port = static_cast<int>(ParseWholeNumber(key, value, 0, 65535));
    } else if (key == "data_dir") {
        dataDirectory = value;
    } else if (key == "db") {
        database = value;
    } else if (key == "web") {
        if (value.empty()) {
            webDirectory.reset();
        } else {
            webDirectory = value;
        }
    } else if (key == "write_code") {
        writeCode = value;
    } else if (key == "read_code") {
        readCode = value;
    } else if (key == "threads") {
        ioThreads = static_cast<std::size_t>(ParseWholeNumber(key, value, 0, 256));
    } else if (key == "max_connections") {
        maxConnections = static_cast<std::size_t>(ParseWholeNumber(key, value, 1, 1000000));
    } else if (key == "max_connections_per_address") {
        maxConnectionsPerAddress = static_cast<std::size_t>(ParseWholeNumber(key, value, 0, 1000000));
    } else if (key == "max_body_bytes_in_flight") {
        // At least one round's record must fit.
        maxBodyBytesInFlight = static_cast<std::size_t>(ParseWholeNumber(key, value, 1 << 20, 1LL << 40));
    } else if (key == "min_bytes_per_second") {
        minBytesPerSecond = static_cast<std::size_t>(ParseWholeNumber(key, value, 0, 1 << 30));
    } else if (key == "min_rate_grace_seconds") {
        minRateGrace = std::chrono::seconds(ParseWholeNumber(key, value, 1, 3600));
    } else if (key == "keep_alive_timeout_seconds") {
        keepAliveTimeout = std::chrono::seconds(ParseWholeNumber(key, value, 1, 3600));
    } else if (key == "trusted_proxies") {
        trustedProxies.clear();
        for (const std::string& item : ParseList(value)) {
            boost::system::error_code error;
            boost::asio::ip::make_address(item, error);
            if (error) throw std::invalid_argument(key + ": \"" + item + "\" is not an IP address");
            trustedProxies.push_back(item);
        }
    } else if (key == "proxy_header") {
        const std::string lowered = AsciiLowerCase(value);
        if (lowered == "x-forwarded-for") {
            proxyHeader = ProxyHeader::XForwardedFor;
        } else if (lowered == "forwarded") {
            proxyHeader = ProxyHeader::Forwarded;
        } else {
            throw std::invalid_argument(key + ": expected X-Forwarded-For or Forwarded, got \"" + value + "\"");
        }
    } else if (key == "allowed_origins") {
        allowedOrigins.clear();
        for (const std::string& item : ParseList(value)) {
            const bool webScheme = item.rfind("http://", 0) == 0 || item.rfind("https://", 0) == 0;
            const auto authority = item.substr(item.find("://") + 3);
            if (!webScheme || authority.empty() || authority.find('/') != std::string::npos) {
                throw std::invalid_argument(key + ": \"" + item +
                                            "\" is not an origin like https://chompstop.example or http://host:8080");
            }
            allowedOrigins.push_back(item);
        }
    } else if (key == "allowed_hosts") {
        allowedHosts.clear();
        for (const std::string& item : ParseList(value)) {
            if (!HostPolicy::IsHostEntry(item)) {
                throw std::invalid_argument(key + ": \"" + item +
                                            "\" is not a host name like board.example or board.example:8443");
            }
            allowedHosts.push_back(item);
        }
    } else if (key == "max_header_bytes") {
        maxHeaderBytes = static_cast<std::size_t>(ParseWholeNumber(key, value, 512, 1 << 20));
    } else if (key == "request_timeout_seconds") {
        requestTimeout = std::chrono::seconds(ParseWholeNumber(key, value, 1, 3600));
    } else if (key == "rate_limit_per_second") {
        rateLimitPerSecond = ParseRate(key, value);
    } else if (key == "rate_limit_burst") {
        rateLimitBurst = ParseRate(key, value);
    } else if (key == "max_batch_size") {
        maxBatchSize = static_cast<std::size_t>(ParseWholeNumber(key, value, 1, 100000));
    } else if (key == "max_pending_adds") {
        maxPendingAdds = static_cast<std::size_t>(ParseWholeNumber(key, value, 1, 10000000));
    } else if (key == "board_refresh_ms") {
        boardRefresh = std::chrono::milliseconds(ParseWholeNumber(key, value, 10, 3600000));
    } else if (key == "access_log") {
        accessLog = ParseSwitch(key, value);
    } else if (key == "board_mode") {
        if (value == "open") {
            boardMode = BoardMode::Open;
        } else if (value == "verified") {
            boardMode = BoardMode::Verified;
        } else {
            throw std::invalid_argument(key + ": expected open or verified, got \"" + value + "\"");
        }
    } else if (key == "replay_workers") {
        replayWorkers = static_cast<std::size_t>(ParseWholeNumber(key, value, 0, 256));
    } else if (key == "verifier_only") {
        verifierOnly = ParseSwitch(key, value);
    } else if (key == "verification_answer_timeout_ms") {
        verificationAnswerTimeout = std::chrono::milliseconds(ParseWholeNumber(key, value, 100, 3600000));
    } else if (key == "max_waiting_replays") {
        maxWaitingReplays = static_cast<std::size_t>(ParseWholeNumber(key, value, 1, 100000));
    } else if (key == "replay_time_limit_ms") {
        replayTimeLimit = std::chrono::milliseconds(ParseWholeNumber(key, value, 1, 600000));
    } else if (key == "spare_ticket_lifetime_seconds") {
        spareTicketLifetime = std::chrono::seconds(ParseWholeNumber(key, value, 60, 90LL * 24 * 3600));
    } else if (key == "ticket_slack_seconds") {
        ticketSlack = std::chrono::seconds(ParseWholeNumber(key, value, 0, 24 * 3600));
    } else if (key == "pause_allowance_seconds") {
        pauseAllowance = std::chrono::seconds(ParseWholeNumber(key, value, 0, 24 * 3600));
    } else if (key == "daily_grace_seconds") {
        dailyGrace = std::chrono::seconds(ParseWholeNumber(key, value, 0, 24 * 3600));
    } else if (key == "daily_secret") {
        throw std::invalid_argument(std::string(key) + ": " + dailySecretSource);
    } else if (key == "quick_kill_press_ms") {
        quickKillPressMilliseconds = static_cast<int>(ParseWholeNumber(key, value, 0, 1000));
    } else if (key == "quick_kill_press_share") {
        quickKillPressPercent = static_cast<int>(ParseWholeNumber(key, value, 0, 100));
    } else if (key == "fewest_kill_presses_judged") {
        fewestKillPressesJudged = static_cast<int>(ParseWholeNumber(key, value, 1, 1000000));
    } else if (key == "verification_cpu_ms_per_second") {
        verificationCpuMillisecondsPerSecond = static_cast<double>(ParseWholeNumber(key, value, 0, 1000000));
    } else if (key == "verification_cpu_burst_ms") {
        verificationCpuBurstMilliseconds = static_cast<double>(ParseWholeNumber(key, value, 1, 100000000));
    } else if (key == "assets") {
        assetsDirectory = value;
    } else if (key == "base_url") {
        // The game's build reads this key from the shared config file; the server takes its host
        // as one of its own names.
        baseUrl = value;
    } else {
        throw std::invalid_argument("unknown setting \"" + key + "\"");
    }
}

Settings Settings::FromCommandLine(const std::vector<std::string>& arguments,
                                     const std::map<std::string, std::string>& environment,
                                     const std::filesystem::path& defaultConfigPath) {
    std::vector<std::pair<std::string, std::string>> flags;
    std::optional<std::filesystem::path> configPath;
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
            configPath = value;
        } else {
            flags.emplace_back(KeyOfFlag(flag), value);
        }
    }

    Settings settings;
    if (configPath || std::filesystem::exists(defaultConfigPath)) {
        settings.configFile = configPath ? *configPath : defaultConfigPath;
        std::string error;
        const std::optional<engine::SettingsText> file = engine::SettingsText::Read(settings.configFile->string(), error);
        if (!file) throw std::invalid_argument(error);
        // A value refused here is told with its file and line, as the game tells its own.
        for (const engine::SettingsEntry& entry : file->Entries()) {
            try {
                settings.Apply(entry.key, entry.value);
            } catch (const std::invalid_argument& refused) {
                throw std::invalid_argument(file->ErrorAt(entry, refused.what()));
            }
        }
    }
    if (const auto found = environment.find("CHOMPSTOP_WRITE_CODE"); found != environment.end()) {
        settings.writeCode = found->second;
    }
    if (const auto found = environment.find("CHOMPSTOP_READ_CODE"); found != environment.end()) {
        settings.readCode = found->second;
    }
    if (const auto found = environment.find("CHOMPSTOP_DAILY_SECRET"); found != environment.end()) {
        settings.dailySecret = found->second;
    }
    for (const auto& [key, value] : flags) settings.Apply(key, value);
    settings.Validate();
    return settings;
}

bool Settings::UsesPostgres() const {
    return database.rfind("postgres://", 0) == 0 || database.rfind("postgresql://", 0) == 0;
}

void Settings::Validate() const {
    if (verifierOnly) {
        if (!UsesPostgres()) {
            throw std::invalid_argument("verifier_only: a verifier takes its work from the board's PostgreSQL "
                                        "database (--db postgres://...)");
        }
        if (replayWorkers == std::size_t{0}) throw std::invalid_argument("verifier_only: replay_workers must be at least 1");
    } else if (!port) {
        throw std::invalid_argument("no port: give --port or port= in the config file");
    }
    if (replayWorkers == std::size_t{0} && !UsesPostgres()) {
        throw std::invalid_argument("replay_workers 0 leaves the rounds to verifier processes, which share a "
                                    "PostgreSQL board (--db postgres://...); with SQLite this process verifies them");
    }
    if (writeCode.empty() || readCode.empty()) {
        throw std::invalid_argument(
            "the write and read codes must be set (CHOMPSTOP_WRITE_CODE / CHOMPSTOP_READ_CODE or "
            "write_code= / read_code= in the config file)");
    }
    if (!AccessCode::IsValidWriteCode(writeCode)) {
        throw std::invalid_argument("the write code must be 44 letters or digits");
    }
    if (!AccessCode::IsValidReadCode(readCode)) {
        throw std::invalid_argument("the read code must be 24 lowercase hexadecimal digits");
    }
    // Told without the value, which must never reach a log.
    if (!dailySecret.empty() && !DailyDeal::IsValidSecret(dailySecret)) {
        throw std::invalid_argument("CHOMPSTOP_DAILY_SECRET must be 32 to 128 letters or digits");
    }
    if (rateLimitPerSecond > 0 && rateLimitBurst < 1) {
        throw std::invalid_argument("rate_limit_burst must be at least 1 when the rate limit is on");
    }
    if (webDirectory && !std::filesystem::is_directory(*webDirectory)) {
        throw std::invalid_argument("--web: \"" + webDirectory->string() + "\" is not a directory");
    }
}

std::string Settings::Usage() {
    return "usage: chompstop-server [--config FILE] [--port N] [--bind ADDRESS] [--data-dir DIR]\n"
           "                        [--db PATH|postgres://...] [--web DIR] [--threads N]\n"
           "                        [--max-connections N] [--max-connections-per-address N]\n"
           "                        [--max-header-bytes N] [--request-timeout-seconds N]\n"
           "                        [--keep-alive-timeout-seconds N] [--max-body-bytes-in-flight N]\n"
           "                        [--min-bytes-per-second N] [--min-rate-grace-seconds N]\n"
           "                        [--rate-limit-per-second R]\n"
           "                        [--rate-limit-burst N] [--max-batch-size N] [--max-pending-adds N]\n"
           "                        [--board-refresh-ms N] [--access-log on|off]\n"
           "                        [--trusted-proxies ADDRESS,...] [--proxy-header X-Forwarded-For|Forwarded]\n"
           "                        [--allowed-origins ORIGIN,...] [--allowed-hosts NAME[:PORT],...]\n"
           "                        [--board-mode open|verified] [--replay-workers N]\n"
           "                        [--max-waiting-replays N] [--replay-time-limit-ms N] [--assets DIR]\n"
           "                        [--spare-ticket-lifetime-seconds N] [--ticket-slack-seconds N]\n"
           "                        [--pause-allowance-seconds N] [--quick-kill-press-ms N]\n"
           "                        [--quick-kill-press-share PERCENT] [--fewest-kill-presses-judged N]\n"
           "                        [--verification-cpu-ms-per-second N] [--verification-cpu-burst-ms N]\n"
           "                        [--daily-grace-seconds N] [--verifier-only on|off]\n"
           "                        [--verification-answer-timeout-ms N]\n"
           "The codes come from CHOMPSTOP_WRITE_CODE and CHOMPSTOP_READ_CODE or the config file; the\n"
           "daily round's secret from CHOMPSTOP_DAILY_SECRET (else the board makes one and keeps it).\n"
           "--board-mode verified (as config/leaderboard.conf ships) takes only rounds sent with their\n"
           "replay, which the server plays itself on --replay-workers threads (default: half the\n"
           "hardware threads), each within --replay-time-limit-ms (5000); --assets names the game's\n"
           "assets directory (default: assets beside the program, else ./assets), whose interface\n"
           "motions the rounds are played with. A verified board ranks only rounds on a ticket it\n"
           "issued (server/README.md says what each limit above checks). With a PostgreSQL board the\n"
           "rounds go through a job table: --replay-workers 0 makes a front process that leaves them to\n"
           "processes started with --verifier-only on (no HTTP, no port).\n"
           "open (the default without a config file) also takes the plain add request.\n";
}

}  // namespace chompstop::server
