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
    std::string bindAddress = "127.0.0.1";
    std::optional<int> port;
    std::filesystem::path dataDirectory = "data";
    std::string database;  // empty: an SQLite file in data_directory; else a path or postgres:// URL
    std::optional<std::filesystem::path> webDirectory;
    std::string writeCode;
    std::string readCode;

    std::size_t ioThreads = 0;  // 0: one per hardware thread
    std::size_t maxConnections = 1024;
    std::size_t maxConnectionsPerAddress = 32;  // 0: no limit per address
    std::size_t maxHeaderBytes = 8192;
    std::chrono::seconds requestTimeout{10};    // the request line and headers, once a request began
    std::chrono::seconds keepAliveTimeout{15};  // an idle connection waiting for its next request
    std::size_t maxBodyBytesInFlight = 32 << 20;  // request bodies being received, over all connections
    // A head or body, once begun, must keep to this average rate after the grace; 0: no minimum.
    std::size_t minBytesPerSecond = 512;
    std::chrono::seconds minRateGrace{2};
    double rateLimitPerSecond = 20;  // 0 turns the limit off
    double rateLimitBurst = 60;
    std::size_t maxBatchSize = 512;
    std::size_t maxPendingAdds = 20000;
    std::chrono::milliseconds boardRefresh{1000};
    bool accessLog = true;
    // Peers whose X-Forwarded-For / Forwarded headers are believed (a reverse proxy in front).
    std::vector<std::string> trustedProxies;
    // The one header those proxies set; the other is never read.
    enum class ProxyHeader { XForwardedFor, Forwarded };
    ProxyHeader proxyHeader = ProxyHeader::XForwardedFor;
    // Sites (scheme://host[:port]) whose pages may add scores, besides the service's own address.
    std::vector<std::string> allowedOrigins;
    // Host names the service answers for, besides IP addresses, localhost and base_url's host.
    std::vector<std::string> allowedHosts;
    // The address the game is built to reach (the shared config file's base_url); its host is
    // the service's own.
    std::string baseUrl;

    // open: the add request stores scores as sent. verified: only rounds whose replay the service
    // played itself reach the board, and the add request is refused with a reason.
    enum class BoardMode { Open, Verified };
    BoardMode boardMode = BoardMode::Open;
    // Threads that play replays; unset: half the hardware threads, at least one. With PostgreSQL
    // they take their work from the board's job table, shared with every process on the board,
    // and 0 makes a front process that leaves verification to verifier processes elsewhere.
    std::optional<std::size_t> replayWorkers;
    // A process that only verifies (jobs from the board's PostgreSQL): it serves no HTTP.
    bool verifierOnly = false;
    // How long a process waits for a verifier's answer to a job before answering 503.
    std::chrono::milliseconds verificationAnswerTimeout{10000};
    std::size_t maxWaitingReplays = 64;
    std::chrono::milliseconds replayTimeLimit{5000};
    // How long a spare ticket (fetched ahead for a round played offline) stays good.
    std::chrono::seconds spareTicketLifetime{7 * 24 * 3600};
    // A round on a ticket for the next round must arrive within its game time, this slack, and
    // the allowance for each time it was paused from outside.
    std::chrono::seconds ticketSlack{60};
    std::chrono::seconds pauseAllowance{600};
    // The key of the day's deal (CHOMPSTOP_DAILY_SECRET only); empty: the one the board made
    // and keeps in its store.
    std::string dailySecret;
    // A daily round is taken until this long after its UTC day ended.
    std::chrono::seconds dailyGrace{1800};
    // The share of a round's kill-presses that may come sooner than quick_kill_press_ms after
    // their shark appeared, once it has at least fewest_kill_presses_judged of them.
    int quickKillPressMilliseconds = 150;
    int quickKillPressPercent = 20;
    int fewestKillPressesJudged = 30;
    // Verification CPU time per client address: refilled per second, and the most held; 0 a
    // second turns the budget off.
    double verificationCpuMillisecondsPerSecond = 20;
    double verificationCpuBurstMilliseconds = 250;
    // The game's assets, for the interface motions a round is played with. Empty: the "assets"
    // directory beside the program (where the build puts the game's), else ./assets.
    std::filesystem::path assetsDirectory;
    // The config file that was read; none when the service runs on defaults and flags alone.
    std::optional<std::filesystem::path> configFile;

    // Parses the command line (argv without the program name). The config file named by
    // --config (or the default path when it exists) is read first, then the environment,
    // then the remaining flags. Throws std::invalid_argument with a message for the operator.
    static Settings FromCommandLine(const std::vector<std::string>& arguments,
                                      const std::map<std::string, std::string>& environment,
                                      const std::filesystem::path& defaultConfigPath);

    // Applies one key=value pair as found in the config file (keys use underscores).
    void Apply(const std::string& key, const std::string& value);

    // Checks the combination; throws std::invalid_argument naming the first problem.
    void Validate() const;

    // Whether the board is a PostgreSQL database (which several processes may share).
    bool UsesPostgres() const;

    static std::string Usage();
};

}  // namespace chompstop::server
