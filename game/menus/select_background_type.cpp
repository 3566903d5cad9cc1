#include "game/menus/select_background_type.h"

#include "engine/core/world.h"
#include "engine/storage/preferences.h"
#include "game/progression/level.h"
#include "game/progression/unlock_rule.h"

namespace game {

void SelectBackgroundType::OnFirstFrame() {
    engine::World& world = GetWorld();
    SelectorPanels gathered =
        SelectorPanels::Gather(backgroundPanelsParent.Get(), BackgroundNames().size(), "The background screen", world.GetLog());
    backgroundPanels = gathered.panels;
    backgroundLocks = gathered.locks;
    backgroundMarkers = gathered.markers;
    unlocked.assign(BackgroundNames().size(), 0);

    const int level = Level::CurrentLevel(world);
    for (std::size_t index = 0; index < backgroundPanels.size(); ++index) {
        if (!UnlockRule{backgroundUnlockInterval}.IsOpenAt(level, index)) continue;
        gathered.ShowLock(index, false);
        unlocked[index] = 1;
    }

    const std::string stored = world.Prefs().GetString(BackgroundPlayerPref);
    if (stored.empty()) {
        currentSelectedIndex = 0;
        world.Prefs().SetString(BackgroundPlayerPref, BackgroundNames()[0]);
        gathered.ShowMarker(0, true);
        return;
    }
    for (std::size_t index = 0; index < BackgroundNames().size(); ++index) {
        if (stored != BackgroundNames()[index]) continue;
        gathered.ShowMarker(index, true);
        currentSelectedIndex = static_cast<int>(index);
        return;
    }
}

std::string SelectBackgroundType::UnlockHint(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= unlocked.size() || unlocked[static_cast<std::size_t>(index)]) return {};
    return UnlockRule{backgroundUnlockInterval}.Hint(static_cast<std::size_t>(index));
}

void SelectBackgroundType::SelectBackground(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= unlocked.size()) {
        GetWorld().GetLog().Warning("The background screen has no panel " + std::to_string(index));
        return;
    }
    if (!unlocked[static_cast<std::size_t>(index)]) return;
    GetWorld().Prefs().SetString(BackgroundPlayerPref, BackgroundNames()[static_cast<std::size_t>(index)]);
    SelectorPanels panels{backgroundPanels, backgroundLocks, backgroundMarkers};
    if (currentSelectedIndex != -1) panels.ShowMarker(static_cast<std::size_t>(currentSelectedIndex), false);
    panels.ShowMarker(static_cast<std::size_t>(index), true);
    currentSelectedIndex = index;
}

}  // namespace game
