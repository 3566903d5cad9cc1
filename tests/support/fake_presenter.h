#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/audio/audio_output.h"
#include "engine/core/world.h"
#include "engine/core/world_presenter.h"
#include "engine/headless/fixed_step_driver.h"

namespace testing_support {

// Shows a world in place of the game's own, as a platform's presentation does, for headless
// tests: a frame steps the shown world by its own frames (the game's world runs none meanwhile),
// the viewer's presses and hold are the shown world's, and the game's sound goes with it.
class FakePresenter final : public engine::WorldPresenter {
public:
    explicit FakePresenter(engine::World& own) : own_(own) { own_.Services().Provide<engine::WorldPresenter>(this); }
    FakePresenter(const FakePresenter&) = delete;
    FakePresenter& operator=(const FakePresenter&) = delete;
    ~FakePresenter() override {
        if (shown_) Close();
        own_.Services().Provide<engine::WorldPresenter>(nullptr);
    }

    bool Show(engine::ShownWorld& shown) override {
        if (shown_) return false;
        shown_ = &shown;
        held_ = false;
        ++shows_;
        shown.Shown().SetAudioOutput(own_.TakeAudioOutput());
        return true;
    }
    void Withdraw(engine::ShownWorld& shown) override {
        if (shown_ != &shown) return;
        own_.SetAudioOutput(shown.Shown().TakeAudioOutput());
        shown_ = nullptr;
    }

    // A stand-in has no surface to fit the world to: it only notes the hold.
    void HoldScreen(bool held) override { screenHeld_ = held; }
    bool ScreenHeld() const { return screenHeld_; }

    // One frame of the shown world; false, running nothing, when none is shown (or it has just
    // ended and the game's own world takes this frame).
    bool StepShown() {
        if (!shown_) return false;
        if (held_) return true;
        if (const std::optional<std::int64_t> ticks = shown_->NextFrame()) {
            shown_->Shown().RunFrameTicks(*ticks);
            return true;
        }
        Close();
        return false;
    }
    // Frames as a display gives them: the shown world's, else the game's own through `driver`.
    void RunFrames(engine::FixedStepDriver& driver, std::int64_t frames) {
        for (std::int64_t frame = 0; frame < frames; ++frame)
            if (!StepShown()) driver.RunFrames(1);
    }
    void RunFor(engine::FixedStepDriver& driver, double seconds) {
        RunFrames(driver, static_cast<std::int64_t>(seconds / driver.Step() + 0.5));
    }

    // The viewer's press anywhere on the screen, and the pause key.
    void Press() {
        if (shown_) shown_->Pressed();
    }
    void ToggleHold() { held_ = shown_ && !held_; }

    // Told when the game's own world is shown again, before the shown one hears of it: the
    // moment to compare the game's world with what it was.
    std::function<void()> onClosing;

    bool Showing() const { return shown_ != nullptr; }
    int Shows() const { return shows_; }
    engine::World& OnScreen() { return shown_ ? shown_->Shown() : own_; }

private:
    void Close() {
        engine::ShownWorld& shown = *shown_;
        Withdraw(shown);
        if (onClosing) onClosing();
        shown.Closed();
    }

    engine::World& own_;
    engine::ShownWorld* shown_ = nullptr;
    bool held_ = false;
    bool screenHeld_ = false;
    int shows_ = 0;
};

}  // namespace testing_support
