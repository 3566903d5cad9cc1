// chompstop: the game. Without options it opens the desktop window; `--headless` runs it without
// a window or a sound device, on a fixed frame step, for tests, benchmarks and the autoplay tool.
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "engine/adverts/local_advert_service.h"
#include "engine/core/world.h"
#include "engine/headless/fixed_step_driver.h"
#ifndef __EMSCRIPTEN__
#include "engine/http/curl_http_client.h"
#endif
#include "engine/http/http_service.h"
#include "engine/platform/render/frame_captures.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/folder.h"
#include "engine/storage/preferences.h"
#include "engine/ui/interface_input.h"
#include "engine/ui/interface_motion.h"
#include "game/autoplay/autoplay_player.h"
#include "game/flow/game_identity.h"
#include "game/flow/command_line.h"
#include "game/flow/game_manager.h"
#include "game/flow/licence_notices.h"
#include "game/replay/playback_world.h"
#include "game/replay/round_recorder.h"
#include "game/replay/round_watch.h"
#include "game/scenes/round_world.h"
#include "game/scenes/scenes.h"
#if defined(CHOMPSTOP_HAS_DESKTOP) || defined(CHOMPSTOP_HAS_RENDER)
#include "engine/platform/render/scene_drawer.h"
#endif
#ifdef CHOMPSTOP_HAS_DESKTOP
#include "engine/platform/desktop/desktop_app.h"
#include "game/effects/audio_manager.h"
#include "game/effects/sound_bank.h"
#endif
#ifdef CHOMPSTOP_HAS_WEB
#include "engine/http/fetch_http_client.h"
#include "engine/platform/web/web_app.h"
#include "engine/platform/web/web_device.h"
#include "game/effects/audio_manager.h"
#include "game/effects/sound_bank.h"
#endif

namespace {

// What this run was asked for, and with a window, the window's own options.
struct Options : game::GameOptions {
#ifdef CHOMPSTOP_HAS_DESKTOP
    engine::platform::DesktopOptions desktop;
#endif
};

// A seed from the platform's entropy: the operating system's natively, the browser's
// crypto.getRandomValues in the page.
unsigned long long EntropySeed() {
#ifdef CHOMPSTOP_HAS_WEB
    return engine::platform::PageEntropy();
#else
    std::random_device device;
    return (static_cast<unsigned long long>(device()) << 32) ^ device();
#endif
}

// The seed the world starts from, told in the log so that a game can be played again with --seed.
unsigned long long StartSeed(const Options& options, engine::Log& log) {
    const unsigned long long seed = options.seed ? *options.seed : EntropySeed();
    log.Info("Random seed " + std::to_string(seed) + (options.seed ? " (given)" : " (fresh)"));
    return seed;
}

// The objects every scene keeps, as every build and a played-back round have them, and the network.
void AddPlatformServices(engine::World& world, const Options& options, const game::SceneSettings& settings,
                         const engine::InterfaceMotions* motions) {
    const game::RoundWorldServices services = game::AddRoundWorldServices(world, settings, motions);
#if defined(CHOMPSTOP_HAS_WEB)
    services.http.client = std::make_shared<engine::FetchHttpClient>();
#elif !defined(__EMSCRIPTEN__)
    engine::CurlHttpClient::Settings http;
    http.certificateAuthorities = options.certificateAuthorities;
    services.http.client = std::make_shared<engine::CurlHttpClient>(std::move(http));
#else
    // The build for Node.js plays recorded rounds only: it has no client.
    static_cast<void>(services);
#endif
    if (options.advertFill) services.adverts.fillRate = *options.advertFill;
}

// What only the programs run from a command line use: the page runs in a loop of its own
// (RunInPage), and its presentation reads the assets and the interface's motions itself.
#ifndef CHOMPSTOP_HAS_WEB
// The interface's motions move controls, and so where a press lands: a run without a window
// takes them from the same file as the window does, when this build can read it.
bool LoadInterfaceMotions(const std::string& assetDirectory, engine::InterfaceMotions& motions, std::string& error) {
#if defined(CHOMPSTOP_HAS_DESKTOP) || defined(CHOMPSTOP_HAS_RENDER)
    std::vector<engine::platform::Flipbook> flipbooks;
    return engine::platform::LoadPresentation(assetDirectory + "/animation/interface_motion.json", motions, flipbooks, error);
#else
    static_cast<void>(assetDirectory);
    static_cast<void>(motions);
    error = "this build cannot read the interface motions";
    return false;
#endif
}

// The same, saying when they cannot be read: a played-back round may then part from the one played.
bool LoadMotionsOrSay(const std::string& assetDirectory, engine::InterfaceMotions& motions) {
    std::string error;
    if (LoadInterfaceMotions(assetDirectory, motions, error)) return true;
    std::fprintf(stderr, "chompstop: %s; a round played in a window may play differently here\n", error.c_str());
    return false;
}

std::string AssetDirectory(const Options& options, const char* programPath) {
    if (!options.assetDirectory.empty()) return options.assetDirectory;
#ifdef CHOMPSTOP_HAS_DESKTOP
    return engine::platform::DefaultAssetDirectory(programPath);
#else
    static_cast<void>(programPath);
    return "assets";
#endif
}

#endif

// Everything but the frame loop: the data directory, preferences, services, scenes, the bot.
// Returns an exit code on a failure.
std::optional<int> PrepareWorld(engine::World& world, const Options& options,
                                engine::platform::FrameCaptures* captures = nullptr,
                                const engine::InterfaceMotions* motions = nullptr) {
    const unsigned long long seed = StartSeed(options, world.GetLog());
    world.GetRandom().Seed(seed);
    const engine::ProgramIdentity identity = game::GameIdentity();
    const std::string dataDirectory = engine::ResolveDataDirectory(options.dataDirectory, identity.dataFolder);
    if (dataDirectory.empty()) {
        std::fprintf(stderr, "chompstop: cannot use the data directory \"%s\"\n", options.dataDirectory.c_str());
        return 1;
    }
    world.SetDataDirectory(dataDirectory);
    world.SetPreferences(std::make_unique<engine::Preferences>(world.GetLog(), dataDirectory + "/preferences", identity.preferencesHeader));

    game::SceneSettings settings = game::SceneSettings::Embedded(world.GetLog());
    if (!options.leaderboardUrl.empty() && settings.leaderboard) settings.leaderboard->webURL = options.leaderboardUrl;
    AddPlatformServices(world, options, settings, motions);
    game::RegisterScenes(world, settings);

    engine::SceneObject& recorderObject = world.CreateObject("Round Recorder");
    auto& recorder = recorderObject.AddComponent<game::RoundRecorder>();
    recorder.seed = seed;
    recorder.seedGiven = options.seed.has_value();
    recorder.everyRoundDirectory = options.keepRoundsDirectory;
    if (options.autoplay) {
        // The autoplay prints every round it finishes.
        recorder.onRoundFinished = [](const game::RoundReport& report, const game::RoundRecord&) {
            std::printf("%s\n", report.ToJson().c_str());
            std::fflush(stdout);
        };
        engine::SceneObject& playerObject = world.CreateObject("Autoplay");
        auto& player = playerObject.AddComponent<game::AutoplayPlayer>();
        player.roundsToPlay = options.rounds;
        player.seed = seed;
        player.skins = options.skins;
        if (options.giveUpAfterSeconds) player.giveUpAfterSeconds = *options.giveUpAfterSeconds;
        player.onMoment = [&world, captures](std::string_view moment) {
            world.GetLog().Info("Autoplay moment: " + std::string(moment));
            // "finished" marks the end of the run, not a picture.
            if (captures && moment != "finished") captures->Request(std::string(moment));
        };
    }
    world.LoadSceneNow(game::GameManager::MenuScene);
    return std::nullopt;
}

#ifndef CHOMPSTOP_HAS_WEB
// The record of --replay, or nothing (with a message) when it cannot be read.
std::optional<game::RoundRecord> ReadReplay(const std::string& path) {
    const std::optional<std::string> bytes = engine::ReadWholeFile(path);
    if (!bytes) {
        std::fprintf(stderr, "chompstop: cannot read the replay \"%s\"\n", path.c_str());
        return std::nullopt;
    }
    std::optional<game::RoundRecord> record = game::RoundRecord::Decode(*bytes);
    if (!record) std::fprintf(stderr, "chompstop: the replay \"%s\" is %s\n", path.c_str(), game::RoundRecord::Problem(*bytes).c_str());
    return record;
}

int RunHeadless(const Options& options, const char* programPath) {
    engine::World world({.logEcho = options.autoplay && !options.verbose ? engine::Log::Echo::Silent : engine::Log::Echo::ToStandardError});
    engine::InterfaceMotions motions;
    std::string error;
    const bool moving = LoadInterfaceMotions(AssetDirectory(options, programPath), motions, error);
    if (const std::optional<int> failure = PrepareWorld(world, options, nullptr, moving ? &motions : nullptr)) return *failure;

    engine::FixedStepDriver driver(world);
    const long long frames = options.frames >= 0 ? options.frames : options.autoplay ? -1 : 600;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    for (long long frame = 0; (frames < 0 || frame < frames) && !world.IsQuitRequested(); ++frame) {
        driver.RunFrames(1);
        if (options.realTime)
            std::this_thread::sleep_until(started + std::chrono::duration_cast<Clock::duration>(
                                                        std::chrono::duration<double>(driver.Step() * static_cast<double>(frame + 1))));
    }
    if (!options.autoplay) std::printf("ran to t = %.3f s in scene %d\n", world.Time(), world.ActiveSceneIndex());
    return 0;
}

#endif

#if defined(CHOMPSTOP_HAS_DESKTOP) || defined(CHOMPSTOP_HAS_WEB)
// What a window or a page presents the game with: its assets (`defaultAssets` unless --assets
// named them), the scale its art was rasterised at, the frames to keep and the sound's bindings.
void PresentTheGame(engine::platform::PresentationOptions& presentation, engine::platform::FrameCaptures* captures,
                    const std::string& defaultAssets) {
    if (presentation.assetDirectory.empty()) presentation.assetDirectory = defaultAssets;
    presentation.captures = captures;
    // The sharks' parts file carries the scale the art was rasterised at.
    presentation.artScaleFile = "shark/shark_parts.json";
    // The quick-kill chain rises in pitch through its mixer group.
    presentation.groupPitch = {{std::string(game::SoundBank::QuickKillGroup), std::string(game::AudioManager::DoubleEffectPitchParameter)}};
}
#endif

#ifdef CHOMPSTOP_HAS_DESKTOP
int RunWindowed(Options options, const char* programPath) {
    engine::World world;
    engine::platform::FrameCaptures captures;
    if (const std::optional<int> failure = PrepareWorld(world, options, &captures)) return *failure;
    engine::platform::DesktopOptions& desktop = options.desktop;
    PresentTheGame(desktop.presentation, &captures, engine::platform::DefaultAssetDirectory(programPath));
    desktop.title = game::GameIdentity().title;
    if (options.frames >= 0) {
        desktop.frames = static_cast<long>(options.frames);
        desktop.presentation.steps.pace = engine::platform::StepPolicy::Pace::FixedSteps;
    }
    return engine::platform::RunDesktop(world, desktop);
}
#endif

#ifdef CHOMPSTOP_HAS_WEB
bool ParseNumber(const char* text, long long& value) {
    if (!text || !*text) return false;
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    return *end == '\0';
}

// The page: the data directory on the page's IndexedDB mount, the leaderboard at the origin that
// served the page, `?advert-fill=R` for the share of adverts served (for QA), and
// `?autoplay=SEED` (with `&rounds=N`, default endless, and `&steps=N` steps of 1/60 s per drawn
// frame to play faster, `&skins=A,B` to parade skins and `&captures=1` to hand the pictures of
// its moments to the page) for the attract mode.
int RunInPage() {
    Options options;
    options.dataDirectory = "/data";
    options.leaderboardUrl = engine::platform::PageOrigin() + "/lb/";
    long long number = 0;
    if (ParseNumber(engine::platform::PageQueryValue("autoplay").c_str(), number) && number >= 0) {
        options.autoplay = true;
        options.seed = static_cast<unsigned long long>(number);
        options.rounds = 1'000'000;
        if (ParseNumber(engine::platform::PageQueryValue("rounds").c_str(), number) && number >= 1 && number <= 1'000'000)
            options.rounds = static_cast<int>(number);
        if (const std::string skins = engine::platform::PageQueryValue("skins"); !skins.empty()) {
            if (std::optional<std::vector<std::string>> parade = game::AutoplayPlayer::ParseSkins(skins))
                options.skins = std::move(*parade);
            else
                std::fprintf(stderr, "chompstop: ignoring the unknown skins \"%s\"\n", skins.c_str());
        }
    }
    if (const std::string fill = engine::platform::PageQueryValue("advert-fill"); !fill.empty()) {
        options.advertFill = game::AdvertSettings::ParseFillRate(fill);
        if (!options.advertFill) std::fprintf(stderr, "chompstop: ignoring the advert fill \"%s\" (0 to 1)\n", fill.c_str());
    }
    engine::platform::WebOptions web;
    if (options.autoplay && ParseNumber(engine::platform::PageQueryValue("steps").c_str(), number) && number >= 2 && number <= 60) {
        web.presentation.steps.pace = engine::platform::StepPolicy::Pace::FixedSteps;
        web.presentation.steps.stepsPerFrame = static_cast<int>(number);
    }
    // The page outlives main: the world is never destroyed.
    auto* world = new engine::World;
    world->SetDevice(std::make_unique<engine::platform::WebDevice>());
    // Like the world, the captures outlive main.
    auto* captures = options.autoplay && engine::platform::PageQueryValue("captures") == "1" ? new engine::platform::FrameCaptures : nullptr;
    if (const std::optional<int> failure = PrepareWorld(*world, options, captures)) return *failure;
    PresentTheGame(web.presentation, captures, "/assets");
    const engine::ProgramIdentity identity = game::GameIdentity();
    web.displayFontFamily = identity.displayFontFamily;
    web.textFontFamily = identity.textFontFamily;
    // ?replay=ID plays that board entry's round, then goes on to the menu.
    if (const std::string replay = engine::platform::PageQueryValue("replay"); !replay.empty())
        if (auto* watch = world->FindFirst<game::RoundWatch>()) watch->WatchBoardRound(replay, game::RoundWatch::Return::Home);
    return engine::platform::RunWeb(*world, web);
}
#endif

#ifndef CHOMPSTOP_HAS_WEB
// --replay: a recorded round played again in a world of its own, headless as fast as it goes
// (--hashes prints each frame's state hash) or in the window at the pace it was played (--frames
// N stops after N of its frames). It prints the round's report and fails (3) when the round did
// not come out as it was recorded.
int RunReplay(Options options, const char* programPath) {
    std::optional<game::RoundRecord> record = ReadReplay(options.replayPath);
    if (!record) return 1;
    // A window hands the interface's motions to the interface itself; without one they are read here.
    engine::InterfaceMotions motions;
    const bool moving = options.headless && LoadMotionsOrSay(AssetDirectory(options, programPath), motions);
    game::PlaybackWorld playback(*record, {.motions = moving ? &motions : nullptr,
                                           .scratchParent = {},
                                           .logEcho = options.verbose ? engine::Log::Echo::ToStandardError : engine::Log::Echo::Silent});
    if (std::string error; !playback.Begin(error)) {
        std::fprintf(stderr, "chompstop: cannot begin the replay: %s\n", error.c_str());
        return 1;
    }
    if (options.headless) {
        while (playback.RunNextFrame())
            if (options.hashes)
                std::printf("%u %016llx\n", playback.FramesRun() - 1, static_cast<unsigned long long>(playback.World().StateHash()));
    } else {
#ifdef CHOMPSTOP_HAS_DESKTOP
        engine::platform::FrameCaptures captures;
        engine::platform::DesktopOptions& desktop = options.desktop;
        PresentTheGame(desktop.presentation, &captures, engine::platform::DefaultAssetDirectory(programPath));
        desktop.windowWidth = record->screenWidth;
        desktop.windowHeight = record->screenHeight;
        desktop.title = game::GameIdentity().title + " (replay)";
        if (options.frames >= 0) desktop.frames = static_cast<long>(options.frames);
        desktop.presentation.steps.recordedFrames = [&playback] { return playback.NextFrame(); };
        if (const int result = engine::platform::RunDesktop(playback.World(), desktop); result != 0) return result;
        // A window closed before the end leaves the round unfinished: nothing to report.
        if (!playback.Ended()) return 0;
#else
        std::fputs("chompstop: this build has no window (built without CHOMPSTOP_DESKTOP); run with --headless\n", stderr);
        return 2;
#endif
    }
    const game::PlaybackWorld::Verdict verdict = playback.Check();
    if (verdict == game::PlaybackWorld::Verdict::DidNotEnd) {
        std::fprintf(stderr, "chompstop: the replay's round did not end\n");
        return 3;
    }
    std::printf("%s\n", playback.Report().ToJson().c_str());
    std::fflush(stdout);
    if (verdict == game::PlaybackWorld::Verdict::AsRecorded) return 0;
    std::fprintf(stderr, "chompstop: the replay: %s%s\n", std::string(game::PlaybackWorld::Explain(verdict)).c_str(),
                 verdict == game::PlaybackWorld::Verdict::PlayedDifferently ? " (--hashes shows each frame)" : "");
    return 3;
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef CHOMPSTOP_HAS_WEB
    static_cast<void>(argc);
    static_cast<void>(argv);
    return RunInPage();
#else
    Options options;
#ifdef CHOMPSTOP_HAS_DESKTOP
    engine::platform::DesktopOptions* const desktop = &options.desktop;
#else
    engine::platform::DesktopOptions* const desktop = nullptr;
#endif
    const game::CommandLineReading reading = game::ReadCommandLine(argc, argv, options, desktop);
    if (const auto* help = std::get_if<game::HelpRequested>(&reading)) {
        std::fputs(help->text.c_str(), stdout);
        return 0;
    }
    if (const auto* error = std::get_if<game::CommandLineError>(&reading)) {
        std::fprintf(stderr, "chompstop: %s\n", error->message.c_str());
        return 2;
    }
    const char* const programPath = argc > 0 ? argv[0] : nullptr;
    if (options.licences) return game::LicenceNotices::Print(programPath, stdout);
    if (!options.replayPath.empty()) return RunReplay(std::move(options), programPath);
    if (!options.headless) {
#ifdef CHOMPSTOP_HAS_DESKTOP
        return RunWindowed(options, programPath);
#else
        std::fputs("chompstop: this build has no window (built without CHOMPSTOP_DESKTOP); run with --headless\n", stderr);
        return 2;
#endif
    }
    return RunHeadless(options, programPath);
#endif
}
