/*
 * Moves an amount of experience into the saved level while a bar and a countdown show it. OnFrame
 * starts StartDrain with the score panel's number unless stupidDraining says a drain has begun.
 * StartDrain works out its slide times before it saves anything, as they depend on the level
 * stored at that point. For each slide it then saves, starts DrainExp alongside to count the
 * number down, and fills the bar itself. The level file holds the real state; levelInfo is a copy
 * read again after each save.
 */
#include "game/progression/ui_drain_exp.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/math_functions.h"
#include "game/highscores/score_panele.h"
#include "game/progression/level.h"

namespace game {
namespace {

// Clamped, since the float nearest a huge amount can lie just outside the range of int.
int RoundHalfToEven(float value) {
    const float rounded = std::nearbyint(value);
    // The negated comparison also catches NaN, whose conversion to int would be undefined.
    if (!(rounded > -2147483648.0f)) return std::numeric_limits<int>::min();
    if (rounded >= 2147483648.0f) return std::numeric_limits<int>::max();
    return static_cast<int>(rounded);
}

}  // namespace

void UIDrainExp::OnFirstFrame() {
    canvasRenderer = Object().GetComponent<engine::PanelGroup>();
    scorePanel_ = GetWorld().FindFirst<ScorePanele>();
}

void UIDrainExp::OnFrame() {
    // StartDrain sets this flag and does not clear it at its end, so a finished drain is not
    // started again from here.
    if (stupidDraining) return;
    int amount = 0;
    if (ScorePanele* panel = scorePanel_.Get(); panel && panel->scoreText) {
        const std::string& text = panel->scoreText->text;
        const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), amount);
        // The whole label must be one int: "12x" stops at the x, and empty or out-of-range text is
        // an error, so each of these drains 0.
        if (status != std::errc() || end != text.data() + text.size()) amount = 0;
    }
    StartRoutine("StartDrain", StartDrain(amount));
}

engine::Routine UIDrainExp::CreateNamedRoutine(std::string_view name, const engine::RoutineArgument& argument) {
    if (name == "StartDrain") return StartDrain(argument.AsInt());
    return ComponentOf::CreateNamedRoutine(name, argument);
}

void UIDrainExp::SetFill(float fill) {
    if (engine::Image* bar = levelFlash.Get()) bar->SetFillAmount(fill);
}

float UIDrainExp::Fill() const {
    const engine::Image* bar = levelFlash.Get();
    return bar ? bar->FillAmount() : 0.0f;
}

void UIDrainExp::SetExpText(int amount) {
    if (engine::Label* label = expText.Get()) label->text = std::to_string(amount);
}

engine::Routine UIDrainExp::StartDrain(int expAmount) {
    engine::World& world = GetWorld();
    levelInfo = Level::GetLevelInfo(world);
    stupidDraining = true;
    Draining = true;
    // The "Exp: " prefix lasts until the first DrainExp step, which writes the bare number.
    if (engine::Label* label = expText.Get()) label->text = "Exp: " + std::to_string(expAmount);
    if (engine::Label* label = levelText.Get()) label->text = std::to_string(levelInfo.Level);
    SetFill(static_cast<float>(levelInfo.Experience) / static_cast<float>(Level::ExpToNextLevel(world)));

    // The whole drain takes about T seconds, growing slowly with the amount. Below -50 the power
    // is not a number, and the one slide then ends after a single frame.
    const float totalTime = engine::math::Pow(static_cast<float>(expAmount / 50), 0.2f) + 1.0f;
    const int levelsExpected = Level::AmountOfLevels(world, expAmount);
    if (levelsExpected >= 1) {
        const float storedShare = static_cast<float>(Level::CurrentExperience(world)) /
                                  static_cast<float>(Level::ExpToNextLevel(world));
        const float slideShare = totalTime / static_cast<float>(levelsExpected + 1);
        // Example: 50 experience at level 1 with 10 of 20 stored gives totalTime 2, one expected
        // level and a slideShare of 1. The first slide takes 0.5 seconds, as half the bar is
        // already full, and the later one 2 + 0.5 = 2.5.
        timePerSlide = totalTime / static_cast<float>(levelsExpected) +
                       slideShare * storedShare / static_cast<float>(levelsExpected);
        timeFirstSlide = slideShare * (1.0f - storedShare);
    } else {
        timeFirstSlide = totalTime;
    }

    co_await engine::WaitSeconds{1};

    // Fill the level flash: one slide per level-up, then a final slide for the rest.
    int amount = expAmount;
    int slidesBegun = 0;
    bool finalSlide = false;
    while (!finalSlide) {
        float fillTarget = 1;
        float duration = 0;
        // In 64 bits: a very negative stored experience must not wrap the difference around.
        const std::int64_t needed = static_cast<std::int64_t>(Level::ExpToNextLevel(world)) - levelInfo.Experience;
        // An exact match counts as a level-up: 5 experience at level 0 reaches level 1, and a
        // final slide with amount 0 follows.
        if (amount >= needed) {
            const int need = static_cast<int>(needed);
            Level::AddExperience(world, need);
            amount -= need;
            levelInfo = Level::GetLevelInfo(world);
            duration = slidesBegun == 0 ? timeFirstSlide : timePerSlide;
            // The amount has already been lowered, so need is added back to start the countdown at
            // the number on display.
            StartRoutine("DrainExp", DrainExp(amount + need, need, duration));
        } else {
            Level::AddExperience(world, amount);
            levelInfo = Level::GetLevelInfo(world);
            duration = slidesBegun == 0 ? timeFirstSlide : timePerSlide;
            StartRoutine("DrainExp", DrainExp(amount, amount, duration));
            fillTarget = static_cast<float>(levelInfo.Experience) / static_cast<float>(Level::ExpToNextLevel(world));
            finalSlide = true;
        }
        ++slidesBegun;

        // Fill the bar from where it stands to the target over the slide's duration.
        const float startFill = Fill();
        // The step is the frame's share of the duration: frames of 0.25 seconds in a 1 second
        // slide draw t at 0, 0.25, 0.5, 0.75 and 1.
        for (float t = 0; t <= 1; t += world.FrameTime() / duration) {
            SetFill(t * fillTarget + (1 - t) * startFill);
            co_await engine::WaitFrame{};
        }
        // The last t drawn can fall short of 1, so the exact target is set here.
        SetFill(fillTarget);

        if (!finalSlide) {
            // The next slide starts from the bar's current fill, so it must be emptied after a
            // level-up.
            SetFill(0);
            if (engine::Label* label = levelText.Get()) label->text = std::to_string(levelInfo.Level);
        }
    }
    co_await engine::WaitFrame{};

    co_await engine::WaitSeconds{1};

    // Fade the panel out.
    float alpha = 1;
    do {
        alpha -= world.FrameTime() * fadeSpeed;
        if (engine::PanelGroup* panel = canvasRenderer.Get()) panel->SetAlpha(alpha);
        co_await engine::WaitFrame{};
    } while (alpha >= 0);
    // The last step takes alpha below 0, so it is brought back to exactly 0.
    if (engine::PanelGroup* panel = canvasRenderer.Get()) panel->SetAlpha(0);

    // Cleared before the panel goes inactive, so the button's component can read the drain as
    // finished.
    Draining = false;
    Object().SetActive(false);
}

engine::Routine UIDrainExp::DrainExp(int startAmount, int amountLess, float time) {
    engine::World& world = GetWorld();
    for (float t = 0; t <= 1; t += world.FrameTime() / time) {
        SetExpText(RoundHalfToEven(static_cast<float>(startAmount) - t * static_cast<float>(amountLess)));
        co_await engine::WaitFrame{};
    }
    // Integer arithmetic ends the count on the exact remainder, whatever the last t was.
    SetExpText(startAmount - amountLess);
}

}  // namespace game
