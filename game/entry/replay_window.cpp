// --replay in the window (see replay_mode.h), for the builds that have one.
#include <cstdio>

#include "engine/platform/desktop/desktop_app.h"
#include "game/entry/presented_game.h"
#include "game/entry/replay_mode.h"
#include "game/flow/game_identity.h"

namespace game {

int RunReplayWindowed(const GameOptions& options, engine::platform::DesktopOptions desktop, const char* programPath) {
    std::optional<RoundRecord> record = ReadReplay(options.replayPath);
    if (!record) return 1;
    const int width = record->screenWidth;
    const int height = record->screenHeight;
    // The window hands the interface's motions to the interface itself.
    PlaybackWorld playback(std::move(*record),
                           {.motions = nullptr,
                            .scratchParent = {},
                            .logEcho = options.verbose ? engine::Log::Echo::ToStandardError : engine::Log::Echo::Silent});
    if (std::string error; !playback.Begin(error)) {
        std::fprintf(stderr, "chompstop: cannot begin the replay: %s\n", error.c_str());
        return 1;
    }
    engine::platform::FrameCaptures captures;
    PresentTheGame(desktop.presentation, &captures, engine::platform::DefaultAssetDirectory(programPath));
    desktop.windowWidth = width;
    desktop.windowHeight = height;
    desktop.title = GameIdentity().title + " (replay)";
    if (options.frames >= 0) desktop.frames = static_cast<long>(options.frames);
    desktop.presentation.playback = [&playback] { return playback.NextFrame(); };
    if (const int result = engine::platform::RunDesktop(playback.World(), desktop); result != 0) return result;
    // A window closed before the end leaves the round unfinished: nothing to report.
    if (!playback.Ended()) return 0;
    return ReportReplay(playback);
}

}  // namespace game
