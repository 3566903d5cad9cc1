// --replay in the window (see replay_mode.h), for the builds that have one.
#include <cstdio>

#include "engine/platform/desktop/desktop_app.h"
#include "game/entry/presented_game.h"
#include "game/entry/replay_mode.h"
#include "game/flow/game_identity.h"

namespace game {

int RunReplayWindowed(GameOptions options, engine::platform::DesktopOptions desktop, const char* programPath) {
    std::optional<RoundRecord> record = ReadReplay(options.replayPath);
    if (!record) return 1;
    engine::World world({.screenWidth = record->screenWidth,
                         .screenHeight = record->screenHeight,
                         .logEcho = options.verbose ? engine::Log::Echo::ToStandardError : engine::Log::Echo::Silent});
    engine::platform::FrameCaptures captures;
    RoundPlayback playback(*record);
    const ScratchDirectory scratch;
    if (const std::optional<int> failure = BeginReplay(world, options, playback, scratch, &captures)) return *failure;
    PresentTheGame(desktop.presentation, &captures, engine::platform::DefaultAssetDirectory(programPath));
    desktop.windowWidth = record->screenWidth;
    desktop.windowHeight = record->screenHeight;
    desktop.title = GameIdentity().title + " (replay)";
    // --frames N (with --screenshot) stops after N of the recorded frames.
    if (options.frames >= 0) desktop.frames = static_cast<long>(options.frames);
    desktop.presentation.steps.recordedFrames = [&world, &playback] { return playback.NextFrame(world); };
    if (const int result = engine::platform::RunDesktop(world, desktop); result != 0) return result;
    const RoundRecorder* recorder = world.FindFirst<RoundRecorder>();
    // A window closed before the end leaves the round unfinished: nothing to report.
    if (!recorder || recorder->InRound()) return 0;
    std::printf("%s\n", recorder->Report().ToJson().c_str());
    return ReplayMatched(*recorder, *record) ? 0 : 3;
}

}  // namespace game
