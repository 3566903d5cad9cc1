#include "game/replay/round_playback.h"

#include "engine/core/world.h"
#include "engine/input/reference_units.h"
#include "engine/storage/atomic_file.h"
#include "game/flow/game_manager.h"
#include "game/progression/level.h"
#include "game/progression/level_info.h"
#include "game/replay/round_recorder.h"

namespace game {

bool RoundPlayback::Begin(engine::World& world, RoundRecorder& recorder, std::string& error) {
    if (!engine::WriteFileAtomically(Level::FilePath(world), LevelInfo::Encode({record_.level, record_.experience}), &error))
        return false;
    world.SetScreenSize(record_.screenWidth, record_.screenHeight);
    // The layout keeps to the safe area, so where a press lands depends on it too.
    world.SetSafeArea({.left = record_.safeArea.left, .top = record_.safeArea.top, .right = record_.safeArea.right,
                       .bottom = record_.safeArea.bottom});
    recorder.keepFiles = false;
    recorder.PlayBack(record_);
    world.LoadSceneNow(GameManager::MenuScene);
    // One frame of no length for the menu, so that the long-lived objects it makes have had their
    // first frame, as they had when the round was played; the round is built at its end.
    world.LoadScene(GameManager::RoundScene);
    world.RunFrameTicks(0);
    return true;
}

std::optional<std::int64_t> RoundPlayback::NextFrame(engine::World& world) {
    while (run_ < record_.frames.size() && inRun_ >= record_.frames[run_].count) {
        ++run_;
        inRun_ = 0;
    }
    if (run_ >= record_.frames.size()) return std::nullopt;
    // Between frames, where they came when the round was played.
    while (pause_ < record_.pauses.size() && record_.pauses[pause_].frame == framesGiven_)
        world.SetPaused(record_.pauses[pause_++].paused);
    // Several fingers can land in one frame: each is its own press again.
    while (press_ < record_.presses.size() && record_.presses[press_].frame == framesGiven_) {
        const RoundRecord::Press& press = record_.presses[press_++];
        const float scale = engine::ReferenceUnits::Scale(world.ScreenWidth(), world.ScreenHeight());
        world.Input().QueuePress(engine::ReferenceUnits::ToPixels(press.x, scale), engine::ReferenceUnits::ToPixels(press.y, scale));
    }
    while (control_ < record_.controlPresses.size() && record_.controlPresses[control_].frame == framesGiven_) {
        const RoundRecord::Press& press = record_.controlPresses[control_++];
        const float scale = engine::ReferenceUnits::Scale(world.ScreenWidth(), world.ScreenHeight());
        world.Input().QueueControlPress(engine::ReferenceUnits::ToPixels(press.x, scale),
                                        engine::ReferenceUnits::ToPixels(press.y, scale));
    }
    ++inRun_;
    ++framesGiven_;
    return record_.frames[run_].ticks;
}

}  // namespace game
