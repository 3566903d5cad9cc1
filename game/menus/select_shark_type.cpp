#include "game/menus/select_shark_type.h"

#include <string_view>

#include "engine/core/world.h"
#include "engine/storage/preferences.h"
#include "game/cards/unlock_pump_card.h"
#include "game/progression/level.h"
#include "game/progression/unlock_rule.h"

namespace game {

void SelectSharkType::OnFirstFrame() {
    engine::World& world = GetWorld();
    world.Prefs().Changed.Subscribe(*this, &SelectSharkType::PreferenceChanged, "SelectSharkType.PreferenceChanged");
    SelectorPanels gathered = SelectorPanels::Gather(sharkPanelsParent.Get(), SharkNames().size(), "The skin screen", world.GetLog());
    sharkPanels = gathered.panels;
    sharkLocks = gathered.locks;
    sharkMarkers = gathered.markers;
    unlocked.assign(SharkNames().size(), 0);

    const int level = Level::CurrentLevel(world);
    for (std::size_t index = 0; index < sharkPanels.size(); ++index) {
        const bool open = cosmetics::Skins()[index].earnedByCard ? world.Prefs().GetInt(UnlockPumpCard::UnlockedPumpKey) == 1
                                                               : UnlockRule{sharkUnlockInterval}.IsOpenAt(level, index);
        if (!open) continue;
        gathered.ShowLock(index, false);
        unlocked[index] = 1;
    }

    const std::string stored = world.Prefs().GetString(SharkPlayerPref);
    if (stored.empty()) {
        currentSelectedIndex = 0;
        world.Prefs().SetString(SharkPlayerPref, SharkNames()[0]);
        gathered.ShowMarker(0, true);
        return;
    }
    for (std::size_t index = 0; index < SharkNames().size(); ++index) {
        if (stored != SharkNames()[index]) continue;
        gathered.ShowMarker(index, true);
        currentSelectedIndex = static_cast<int>(index);
        return;
    }
}

void SelectSharkType::SelectShark(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= unlocked.size()) {
        GetWorld().GetLog().Warning("The skin screen has no panel " + std::to_string(index));
        return;
    }
    if (!unlocked[static_cast<std::size_t>(index)]) return;
    engine::World& world = GetWorld();
    world.Prefs().SetString(SharkPlayerPref, SharkNames()[static_cast<std::size_t>(index)]);
    world.GetLog().Info(world.Prefs().GetString(SharkPlayerPref));
    ShowChoice(index);
}

std::string SelectSharkType::UnlockHint(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= unlocked.size() || unlocked[static_cast<std::size_t>(index)]) return {};
    // The pump skin comes with its card, whatever the level.
    if (cosmetics::Skins()[static_cast<std::size_t>(index)].earnedByCard) return "Unlocked by a card in a round";
    return UnlockRule{sharkUnlockInterval}.Hint(static_cast<std::size_t>(index));
}

void SelectSharkType::PreferenceChanged(std::string_view key) {
    if (key != SharkPlayerPref) return;
    const std::string stored = GetWorld().Prefs().GetString(SharkPlayerPref);
    int index = -1;
    for (std::size_t candidate = 0; candidate < SharkNames().size(); ++candidate)
        if (stored == SharkNames()[candidate]) index = static_cast<int>(candidate);
    ShowChoice(index);
}

void SelectSharkType::ShowChoice(int index) {
    if (index == currentSelectedIndex) return;
    const SelectorPanels panels{sharkPanels, sharkLocks, sharkMarkers};
    // Going from 2 to 5 hides marker 2, shows marker 5 and records 5; a -1 on either side skips
    // that half.
    if (currentSelectedIndex != -1) panels.ShowMarker(static_cast<std::size_t>(currentSelectedIndex), false);
    if (index != -1) panels.ShowMarker(static_cast<std::size_t>(index), true);
    currentSelectedIndex = index;
}

}  // namespace game
