#include "game/menus/ui_set_active_thing.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/storage/preferences.h"
#include "game/progression/level.h"
#include "game/progression/unlock_rule.h"

namespace game {

void UISetActiveThing::OnFirstFrame() {
    engine::World& world = GetWorld();
    unlocked.assign(ThingNames.size(), 0);
    if (ThingPanels.size() > MaxPanels) {
        world.GetLog().Warning("The carousel slides only its first " + std::to_string(MaxPanels) + " panels");
        ThingPanels.resize(MaxPanels);
    }
    if (Locks.size() > ThingNames.size()) {
        world.GetLog().Warning("The carousel has more locks than names; the extra locks stay");
        Locks.resize(ThingNames.size());
    }

    // The width is taken in reference pixels, the unit of the panels' anchored positions.
    if (const engine::RectTransform* first = ThingPanels.empty() ? nullptr : ThingPanels[0].Get()) {
        thingWidth = first->Rect().width / engine::InterfaceScale(world);
    } else {
        world.GetLog().Error("The carousel has no first panel");
    }
    for (std::size_t index = 0; index < ThingPanels.size(); ++index)
        if (engine::RectTransform* panel = ThingPanels[index].Get())
            panel->anchoredPosition.x += thingWidth * static_cast<float>(index);

    const int level = Level::CurrentLevel(world);
    for (std::size_t index = 0; index < Locks.size(); ++index) {
        if (!UnlockRule{LevelIntervalToUnlockTheThing___Yes}.IsOpenAt(level, index)) continue;
        if (engine::Image* lock = Locks[index].Get()) lock->SetEnabled(false);
        unlocked[index] = 1;
    }
    restingColours_.assign(ThingPanels.size(), engine::Color::Clear());
    for (std::size_t index = 0; index < ThingPanels.size(); ++index)
        if (const engine::RectTransform* panel = ThingPanels[index].Get())
            if (const engine::Image* image = panel->Object().GetComponent<engine::Image>()) restingColours_[index] = image->color;
    world.Prefs().Changed.Subscribe(*this, &UISetActiveThing::PreferenceChanged, "UISetActiveThing.PreferenceChanged");
    ShowStoredChoice();
}

void UISetActiveThing::PreferenceChanged(std::string_view key) {
    if (key == Thing) ShowStoredChoice();
}

void UISetActiveThing::ShowStoredChoice() {
    const std::string stored = GetWorld().Prefs().GetString(Thing);
    int index = -1;
    // An empty stored value matches nothing, and if a name occurs twice the later panel wins.
    for (std::size_t candidate = 0; candidate < ThingNames.size() && candidate < ThingPanels.size(); ++candidate)
        if (!stored.empty() && stored == ThingNames[candidate]) index = static_cast<int>(candidate);
    Highlight(index);
}

void UISetActiveThing::Highlight(int index) {
    // A repeated call for the same index ends here, so callers need not check what is already
    // highlighted.
    if (index == previousIndex) return;
    if (previousIndex != -1 && static_cast<std::size_t>(previousIndex) < restingColours_.size())
        SetHighlight(previousIndex, restingColours_[static_cast<std::size_t>(previousIndex)]);
    previousIndex = index;
    if (index != -1) SetHighlight(index, {0, 1, 0, 1});
}

void UISetActiveThing::GoLeft() { StartRoutine("GoingLeft", Slide(Direction::Left)); }

void UISetActiveThing::GoRight() { StartRoutine("GoingRight", Slide(Direction::Right)); }

void UISetActiveThing::PlacePanels(const std::array<engine::Vector2, MaxPanels>& start, float offset) {
    for (std::size_t index = 0; index < ThingPanels.size(); ++index) {
        if (engine::RectTransform* panel = ThingPanels[index].Get())
            panel->anchoredPosition = {start[index].x + offset, start[index].y};
    }
}

engine::Routine UISetActiveThing::Slide(Direction direction) {
    // Presses during a slide are dropped, not queued; a press at either end returns before
    // changing is set.
    if (changing) co_return;
    if (direction == Direction::Left) {
        if (thingIndex <= 0) co_return;
        --thingIndex;
    } else {
        if (thingIndex >= static_cast<int>(ThingNames.size()) - 1) co_return;
        ++thingIndex;
    }
    changing = true;
    // Going left brings the previous panel into view, so the strip moves right.
    const float sign = direction == Direction::Left ? 1.0f : -1.0f;
    std::array<engine::Vector2, MaxPanels> start{};
    for (std::size_t index = 0; index < ThingPanels.size(); ++index)
        if (const engine::RectTransform* panel = ThingPanels[index].Get()) start[index] = panel->anchoredPosition;

    // Offsets are measured from the saved start, so rounding does not build up from frame to
    // frame.
    for (float t = 0; t <= 1; t += GetWorld().FrameTime() * speed) {
        PlacePanels(start, sign * thingWidth * t);
        co_await engine::WaitFrame{};
    }
    // If t steps from 0.98 to 1.02, the loop last drew 294 of 300; this places the strip on the
    // full width.
    PlacePanels(start, sign * thingWidth);
    changing = false;
}

void UISetActiveThing::SetHighlight(int index, engine::Color color) {
    if (index < 0 || static_cast<std::size_t>(index) >= ThingPanels.size()) return;
    if (const engine::RectTransform* panel = ThingPanels[static_cast<std::size_t>(index)].Get())
        if (engine::Image* image = panel->Object().GetComponent<engine::Image>()) image->color = color;
}

void UISetActiveThing::SelectThing() {
    if (changing) return;
    // unlocked is empty until the first frame, so an earlier press selects nothing.
    if (thingIndex < 0 || static_cast<std::size_t>(thingIndex) >= unlocked.size() || !unlocked[static_cast<std::size_t>(thingIndex)])
        return;
    GetWorld().Prefs().SetString(Thing, ThingNames[static_cast<std::size_t>(thingIndex)]);
    // Does nothing if the preference notice has already moved the highlight here.
    Highlight(thingIndex);
}

}  // namespace game
