// chompstop with a window: without options it opens the desktop window; `--headless` runs it
// without a window or a sound device, on a fixed frame step, for tests, benchmarks and the
// autoplay tool.
#include <optional>
#include <utility>

#include "engine/platform/desktop/desktop_app.h"
#include "game/entry/command_line_start.h"
#include "game/entry/game_setup.h"
#include "game/entry/headless_run.h"
#include "game/entry/presented_game.h"
#include "game/entry/replay_mode.h"
#include "game/flow/game_identity.h"

namespace {

int RunWindowed(const game::GameOptions& options, engine::platform::DesktopOptions desktop, const char* programPath) {
    engine::World world;
    engine::platform::FrameCaptures captures;
    if (const std::optional<int> failure = game::PrepareWorld(world, options, &captures)) return *failure;
    game::PresentTheGame(desktop.presentation, &captures, engine::platform::DefaultAssetDirectory(programPath));
    desktop.title = game::GameIdentity().title;
    if (options.frames >= 0) {
        desktop.frames = static_cast<long>(options.frames);
        desktop.presentation.steps.pace = engine::platform::StepPolicy::Pace::FixedSteps;
    }
    return engine::platform::RunDesktop(world, desktop);
}

}  // namespace

int main(int argc, char** argv) {
    game::GameOptions options;
    engine::platform::DesktopOptions desktop;
    if (const std::optional<int> exit = game::StartFromCommandLine(argc, argv, options, &desktop)) return *exit;
    const char* const programPath = argc > 0 ? argv[0] : nullptr;
    if (options.headless) return game::RunHeadless(options, engine::platform::DefaultAssetDirectory(programPath));
    if (!options.replayPath.empty()) return game::RunReplayWindowed(options, std::move(desktop), programPath);
    return RunWindowed(options, std::move(desktop), programPath);
}
