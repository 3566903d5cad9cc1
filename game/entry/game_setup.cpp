#include "game/entry/game_setup.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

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
                         const engine::InterfaceMotions* motions) {
    const RoundWorldServices services = AddRoundWorldServices(world, settings, motions);
    services.http.client = MakeHttpClient(options);
    if (options.advertFill) services.adverts.fillRate = *options.advertFill;
}

}  // namespace

unsigned long long StartSeed(const GameOptions& options, engine::Log& log) {
    const unsigned long long seed = options.seed ? *options.seed : EntropySeed();
    log.Info("Random seed " + std::to_string(seed) + (options.seed ? " (given)" : " (fresh)"));
    return seed;
}

std::optional<int> PrepareWorld(engine::World& world, const GameOptions& options, engine::platform::FrameCaptures* captures,
                                const engine::InterfaceMotions* motions, std::shared_ptr<const SceneLayouts>* layouts) {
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
    AddPlatformServices(world, options, settings, motions);
    RegisterScenes(world, settings);
    if (layouts) *layouts = settings.layouts;

    engine::SceneObject& recorderObject = world.CreateObject("Round Recorder");
    auto& recorder = recorderObject.AddComponent<RoundRecorder>();
    recorder.seed = seed;
    recorder.seedGiven = options.seed.has_value();
    recorder.everyRoundDirectory = options.keepRoundsDirectory;
    if (options.autoplay) {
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
        if (options.giveUpAfterSeconds) player.giveUpAfterSeconds = *options.giveUpAfterSeconds;
        player.onMoment = [&world, captures](std::string_view moment) {
            world.GetLog().Info("Autoplay moment: " + std::string(moment));
            // "finished" marks the end of the run, not a picture.
            if (captures && moment != "finished") captures->Request(std::string(moment));
        };
    }
    world.LoadSceneNow(GameManager::MenuScene);
    return std::nullopt;
}

}  // namespace game
