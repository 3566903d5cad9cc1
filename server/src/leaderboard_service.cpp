#include "leaderboard_service.h"

#include <sys/resource.h>

#include <unistd.h>

#include <csignal>
#include <future>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/ui/interface_motion_file.h"

namespace chompstop::server {
namespace {

std::size_t IoThreadCount(const Settings& settings) {
    if (settings.ioThreads > 0) return settings.ioThreads;
    return std::max(1u, std::thread::hardware_concurrency());
}

std::optional<StaticFiles> StaticFilesOf(const Settings& settings) {
    if (!settings.webDirectory) return std::nullopt;
    return StaticFiles(*settings.webDirectory);
}

// Descriptors the process needs besides its connections: the listener, the reserve, the
// database, the log, a file being served per thread, the library's own.
constexpr rlim_t descriptorsBesidesConnections = 64;

// Raises the soft open-file limit to the hard one (a service default of 1024 is common and
// smaller than max_connections allows) and says so when even that is too few.
void CheckOpenFileLimit(const Settings& settings, Log& log) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    const rlim_t wanted = static_cast<rlim_t>(settings.maxConnections) + descriptorsBesidesConnections;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
        log.Line("warning: the open-file limit (" + std::to_string(limit.rlim_cur) + ") is below what max_connections " +
                 std::to_string(settings.maxConnections) + " needs (" + std::to_string(wanted) +
                 "); newcomers past the limit get 503");
    }
}

// Reads the interface motions rounds are played with from the game's assets. A verified board
// cannot start without them; an open one starts and takes no replays.
std::filesystem::path AssetsDirectoryOf(const Settings& settings) {
    if (!settings.assetsDirectory.empty()) return settings.assetsDirectory;
    std::error_code failure;
    const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", failure);
    const std::filesystem::path beside = program.parent_path() / "assets";
    if (!failure && std::filesystem::is_directory(beside, failure)) return beside;
    return "assets";
}

bool LoadMotions(const Settings& settings, Log& log, engine::InterfaceMotions& motions) {
    const std::filesystem::path file = AssetsDirectoryOf(settings) / "animation" / "interface_motion.json";
    std::string error;
    if (engine::LoadInterfaceMotions(file.string(), motions, error)) return true;
    if (settings.boardMode == Settings::BoardMode::Verified) {
        throw std::invalid_argument("--assets: the game's interface motions, which replays are played with, "
                                    "cannot be read: " + error);
    }
    log.Line("warning: replays are not taken: the game's interface motions cannot be read (" + error +
             "); give the game's assets directory with --assets");
    return false;
}

// The names the service answers for: the listed ones and the host of the address the game is
// built to reach.
std::vector<std::string> AllowedHostsOf(const Settings& settings) {
    std::vector<std::string> hosts = settings.allowedHosts;
    const auto scheme = settings.baseUrl.find("://");
    if (scheme != std::string::npos) {
        const std::string authority =
            settings.baseUrl.substr(scheme + 3, settings.baseUrl.find_first_of("/?#", scheme + 3) - scheme - 3);
        if (HostPolicy::IsHostEntry(authority)) hosts.push_back(authority);
    }
    return hosts;
}

std::size_t ReplayWorkerCount(const Settings& settings) {
    if (settings.replayWorkers) return *settings.replayWorkers;
    return std::max(1u, std::thread::hardware_concurrency() / 2);
}

std::unique_ptr<PostgresVerificationJobs> JobsOf(const Settings& settings, ReplayVerifier* verifier, Log& log) {
    if (!verifier || !settings.UsesPostgres()) return nullptr;
    return std::make_unique<PostgresVerificationJobs>(
        settings.database,
        PostgresVerificationJobs::Limits{.verifierThreads = ReplayWorkerCount(settings),
                                         .takesRounds = !settings.verifierOnly,
                                         .maxWaiting = settings.maxWaitingReplays,
                                         .answerTimeout = settings.verificationAnswerTimeout},
        verifier, log);
}

VerificationQueue* QueueOf(const std::unique_ptr<ReplayVerifier>& verifier,
                           const std::unique_ptr<PostgresVerificationJobs>& jobs) {
    if (jobs) return jobs.get();
    return verifier.get();
}

ReplayRules RulesOf(const Settings& settings) {
    ReplayRules rules;
    rules.quickKillPressMilliseconds = settings.quickKillPressMilliseconds;
    rules.maxQuickKillPressShare = settings.quickKillPressPercent / 100.0;
    rules.fewestKillPressesJudged = settings.fewestKillPressesJudged;
    return rules;
}

// The secret the day's deal is keyed with: the operator's, or else the one the board made at its
// first start and keeps in its store, so that a restart and every other process on the same
// database deal the same round.
DailyDeal DailyDealOf(const Settings& settings, GroupCommitWriter& writer) {
    if (!settings.dailySecret.empty()) return DailyDeal(settings.dailySecret);
    std::promise<std::string> kept;
    writer.RunOnStore([&kept](BoardStore* store) {
        try {
            if (!store) throw std::runtime_error("the board's store is not open");
            kept.set_value(store->KeepSecret("daily", DailyDeal::NewSecret()));
        } catch (...) {
            kept.set_exception(std::current_exception());
        }
    });
    return DailyDeal(kept.get_future().get());
}

std::filesystem::path ScratchRootOf() {
    std::error_code failure;
    std::filesystem::path base = std::filesystem::temp_directory_path(failure);
    if (failure) base = "/tmp";
    return base / ("chompstop-server-" + std::to_string(::getpid()));
}

}  // namespace

LeaderboardService::LeaderboardService(const Settings& settings, Log& log)
    : settings_(settings),
      log_(log),
      writer_(BoardStore::Open(settings), cache_, log,
              {settings.maxBatchSize, settings.maxPendingAdds, settings.boardRefresh}),
      motions_(),
      canVerify_(LoadMotions(settings, log, motions_)),
      scratchRoot_(ScratchRootOf()),
      tickets_(TicketBook::Limits{.spareLifetime = settings.spareTicketLifetime}, TicketBook::Clock::now, {},
               DailyDealOf(settings, writer_)),
      replayer_(motions_, scratchRoot_),
      verifier_(canVerify_ ? std::make_unique<ReplayVerifier>(
                                  ReplayVerifier::Limits{
                                      // With PostgreSQL the job table's threads play the rounds.
                                      .workers = settings.UsesPostgres() ? 0 : ReplayWorkerCount(settings),
                                      .maxWaiting = settings.maxWaitingReplays,
                                      .timeLimit = settings.replayTimeLimit,
                                      .ticketRequired = settings.boardMode == Settings::BoardMode::Verified,
                                      .wallSlack = settings.ticketSlack,
                                      .pauseAllowance = settings.pauseAllowance,
                                      .cpuSecondsPerSecond = settings.verificationCpuMillisecondsPerSecond / 1000,
                                      .cpuBurstSeconds = settings.verificationCpuBurstMilliseconds / 1000,
                                      .dailyGrace = settings.dailyGrace},
                                  RulesOf(settings), replayer_, tickets_, cache_, writer_, log)
                            : nullptr),
      jobs_(JobsOf(settings, verifier_.get(), log)),
      rateLimiter_(settings.rateLimitPerSecond, settings.rateLimitBurst),
      router_(settings.writeCode, settings.readCode, cache_, writer_, rateLimiter_, StaticFilesOf(settings),
              OriginPolicy(settings.allowedOrigins),
              {settings.boardMode == Settings::BoardMode::Verified, QueueOf(verifier_, jobs_),
               canVerify_ ? &tickets_ : nullptr, settings.dailyGrace, settings.boardRefresh},
              HostPolicy(AllowedHostsOf(settings))),
      clientAddresses_(settings.trustedProxies, settings.proxyHeader == Settings::ProxyHeader::Forwarded
                                                    ? ClientAddress::ProxyHeader::Forwarded
                                                    : ClientAddress::ProxyHeader::XForwardedFor),
      contexts_(IoThreadCount(settings)),
      accessLog_(settings.accessLog ? std::make_unique<AccessLog>(log, contexts_.Size()) : nullptr),
      signals_(contexts_.AcceptorContext(), SIGTERM, SIGINT),
      server_(settings.verifierOnly
                  ? nullptr
                  : std::make_unique<HttpServer>(
                        contexts_,
                        HttpServer::Options{settings.bindAddress, static_cast<std::uint16_t>(*settings.port),
                                            settings.maxConnections, settings.maxConnectionsPerAddress,
                                            settings.maxBodyBytesInFlight,
                                            {settings.maxHeaderBytes, settings.requestTimeout,
                                             settings.keepAliveTimeout, settings.minBytesPerSecond,
                                             settings.minRateGrace}},
                        router_, clientAddresses_, accessLog_.get(), log)) {
    if (settings.verifierOnly && !jobs_) {
        throw std::invalid_argument("verifier_only: this process cannot play rounds (see the warning above)");
    }
    if (server_) CheckOpenFileLimit(settings, log);
}

LeaderboardService::~LeaderboardService() {
    if (jobs_) jobs_->Stop();
    if (verifier_) verifier_->Stop();
    std::error_code ignored;
    std::filesystem::remove_all(scratchRoot_, ignored);
}

void LeaderboardService::Run() {
    signals_.async_wait([this](const boost::system::error_code& error, int) {
        if (!error) OnSignal();
    });
    if (server_) server_->Start();
    if (!settings_.configFile) {
        // Most likely a service started from another directory than meant, or without its
        // --config: it runs on the built-in defaults, which make an open board.
        log_.Line(std::string("WARNING: no config file was read (no --config FILE, and no config/leaderboard.conf in "
                              "the working directory): running on built-in defaults and flags") +
                  (settings_.boardMode == Settings::BoardMode::Open
                       ? "; the board is OPEN and stores scores as clients send them (a public board needs "
                         "board_mode=verified)"
                       : ""));
    }
    if (server_) {
        log_.Line("listening on " + server_->Address() + " (storage: " +
                  (settings_.UsesPostgres() ? std::string("PostgreSQL") : std::string("SQLite")) + ", web files: " +
                  (settings_.webDirectory ? settings_.webDirectory->string() : std::string("none")) + ", board: " +
                  (settings_.boardMode == Settings::BoardMode::Verified ? "verified rounds only" : "open") + ")");
    } else {
        log_.Line("verifying rounds from the board's job table (verifier threads: " +
                  std::to_string(ReplayWorkerCount(settings_)) + "; storage: PostgreSQL; no HTTP)");
    }

    contexts_.Run();
    // Every replay in progress has been answered by now (abandoned ones with a 503); the verifier
    // goes before the writer it stores through.
    if (jobs_) jobs_->Stop();
    if (verifier_) verifier_->Stop();
    writer_.Stop();
    if (accessLog_) accessLog_->Stop();
    log_.Line("stopped");
}

void LeaderboardService::OnSignal() {
    log_.Line("shutting down: finishing requests in progress");
    // Giving the signals back to their default action lets a second SIGTERM or SIGINT end the
    // process at once if the graceful stop takes too long.
    boost::system::error_code ignored;
    signals_.clear(ignored);
    // A replay in progress is answered 503 before its next frame instead of being played to its
    // end: a stop waits for no playback.
    if (jobs_) jobs_->Abandon();
    if (verifier_) verifier_->Abandon();
    if (server_) server_->Stop();
    contexts_.Release();
}

}  // namespace chompstop::server
