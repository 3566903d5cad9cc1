#include "game/entry/headless_run.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "engine/core/world.h"
#include "engine/headless/fixed_step_driver.h"
#include "game/entry/game_setup.h"
#include "game/entry/interface_motions.h"
#include "game/entry/replay_mode.h"

namespace game {

std::string AssetDirectory(const GameOptions& options, const std::string& defaultAssets) {
    return options.assetDirectory.empty() ? defaultAssets : options.assetDirectory;
}

int RunHeadless(const GameOptions& options, const std::string& defaultAssets) {
    if (!options.replayPath.empty()) return RunReplayHeadless(options, AssetDirectory(options, defaultAssets));
    engine::World world({.logEcho = options.autoplay && !options.verbose ? engine::Log::Echo::Silent : engine::Log::Echo::ToStandardError});
    engine::InterfaceMotions motions;
    if (!LoadMotionsOrSay(AssetDirectory(options, defaultAssets), motions)) return 1;
    if (const std::optional<int> failure = PrepareWorld(world, options, nullptr, &motions)) return *failure;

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

}  // namespace game
