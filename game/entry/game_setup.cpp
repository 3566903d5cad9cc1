#include "game/entry/game_setup.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/http/http_service.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/preferences.h"
#include "game/autoplay/autoplay_player.h"
#include "game/entry/platform_services.h"
#include "game/flow/game_identity.h"
#include "game/flow/game_manager.h"
#include "game/replay/round_recorder.h"
#include "game/scenes/round_world.h"
#include "game/scenes/scenes.h"

namespace game {
namespace {

// The objects every scene keeps, as every build and a played-back round have them, and the network.
void AddPlatformServices(engine::World& world, const GameOptions& options, const SceneSettings& settings,
                         const engine::InterfaceMotions* motions, std::function<void()>* advertScreenLater) {
    const RoundWorldServices services = AddRoundWorldServices(world, settings, motions, advertScreenLater);
    services.http.client = MakeHttpClient(options);
    if (options.advertFill) services.adverts.fillRate = *options.advertFill;
}

// The round recorder, which every scene keeps, and the bot of an autoplay run.
void AddRecorderAndBot(engine::World& world, const GameOptions& options, unsigned long long seed,
                       engine::platform::FrameCaptures* captures) {
    engine::SceneObject& recorderObject = world.CreateObject("Round Recorder");
    auto& recorder = recorderObject.AddComponent<RoundRecorder>();
    recorder.seed = seed;
    recorder.seedGiven = options.seed.has_value();
    recorder.everyRoundDirectory = options.keepRoundsDirectory;
    if (!options.autoplay) return;
    // The autoplay prints every round it finishes.
    recorder.onRoundFinished = [](const RoundReport& report, const RoundRecord&) {
        std::printf("%s\n", report.ToJson().c_str());
        std::fflush(stdout);
    };
    engine::SceneObject& playerObject = world.CreateObject("Autoplay");
    auto& player = playerObject.AddComponent<AutoplayPlayer>();
    player.roundsToPlay = options.rounds;
    player.seed = seed;
    player.skins = options.skins;
    player.playsTheDaysRound = options.daily;
    if (options.giveUpAfterSeconds) player.giveUpAfterSeconds = *options.giveUpAfterSeconds;
    player.onMoment = [&world, captures](std::string_view moment) {
        world.GetLog().Info("Autoplay moment: " + std::string(moment));
        // "finished" marks the end of the run, not a picture.
        if (captures && moment != "finished") captures->Request(std::string(moment));
    };
}

}  // namespace

unsigned long long StartSeed(const GameOptions& options, engine::Log& log) {
    const unsigned long long seed = options.seed ? *options.seed : EntropySeed();
    log.Info("Random seed " + std::to_string(seed) + (options.seed ? " (given)" : " (fresh)"));
    return seed;
}

std::optional<int> PrepareWorld(engine::World& world, const GameOptions& options, engine::platform::FrameCaptures* captures,
                                const engine::InterfaceMotions* motions, LaterSetUp* later) {
    const unsigned long long seed = StartSeed(options, world.GetLog());
    world.GetRandom().Seed(seed);
    const engine::ProgramIdentity identity = GameIdentity();
    const std::string dataDirectory = engine::ResolveDataDirectory(options.dataDirectory, identity.dataFolder);
    if (dataDirectory.empty()) {
        std::fprintf(stderr, "chompstop: cannot use the data directory \"%s\"\n", options.dataDirectory.c_str());
        return 1;
    }
    world.SetDataDirectory(dataDirectory);
    world.SetPreferences(std::make_unique<engine::Preferences>(world.GetLog(), dataDirectory + "/preferences", identity.preferencesHeader));

    SceneSettings settings = SceneSettings::Embedded(world.GetLog());
    if (!options.leaderboardUrl.empty() && settings.leaderboard) settings.leaderboard->webURL = options.leaderboardUrl;
    // The advert screen's layout is read in a step of its own, then the screen made.
    std::function<void()> advertScreen;
    AddPlatformServices(world, options, settings, motions, &advertScreen);

    // The world outlives the steps, and each keeps what it needs by value.
    std::vector<std::function<void()>> steps;
    steps.emplace_back([layouts = settings.layouts] { layouts->advert.Get(); });
    steps.push_back(std::move(advertScreen));
    steps.emplace_back([&world, settings, options, seed, captures] {
        RegisterScenes(world, settings);
        AddRecorderAndBot(world, options, seed, captures);
    });
    // The parse alone, the menu's largest part; its load then only makes objects.
    steps.emplace_back([layouts = settings.layouts] { layouts->menu.Get(); });
    steps.emplace_back([&world] { world.LoadSceneNow(GameManager::MenuScene); });
    if (later) {
        later->steps = std::move(steps);
        later->layouts = settings.layouts;
    } else {
        for (const std::function<void()>& step : steps) step();
    }
    return std::nullopt;
}

}  // namespace game
