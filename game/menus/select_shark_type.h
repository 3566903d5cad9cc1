#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/menus/cosmetics.h"
#include "game/menus/selector_panels.h"

namespace game {

// The skin screen: one panel per skin, locked until the player's level reaches the skin's unlock
// level (the interval times its index); "PumpShark" is unlocked only by the preference
// "UnlockedPump" being 1. Tapping an unlocked panel stores its name under "ActiveShark" and moves
// the marker to it; a choice stored elsewhere (the carousel on the same page) moves it too. Locks
// are decided once, at the first frame.
//
// Scene: set sharkPanelsParent to the object whose children are the panels, one per name in table
// order, each with its picture, lock (shown) and marker (hidden) as children 0, 1 and 2. Bind each
// panel's button to SelectShark with its index. Reads the level file; looks up nothing else.
class SelectSharkType : public engine::ComponentOf<SelectSharkType> {
public:
    static constexpr const char* SharkPlayerPref = "ActiveShark";
    static const std::vector<std::string>& SharkNames() { return cosmetics::SkinNames(); }

    static constexpr int DefaultUnlockInterval = 10;
    int sharkUnlockInterval = DefaultUnlockInterval;
    engine::Handle<engine::SceneObject> sharkPanelsParent;
    std::vector<engine::Handle<engine::SceneObject>> sharkPanels;
    std::vector<engine::Handle<engine::SceneObject>> sharkLocks;
    std::vector<engine::Handle<engine::SceneObject>> sharkMarkers;
    // One flag per panel, 1 when unlocked (bytes rather than vector<bool>, whose bit packing the
    // page's program would carry for these lists alone).
    std::vector<std::uint8_t> unlocked;
    int currentSelectedIndex = -1;

    void SelectShark(int index);
    // How a locked entry is unlocked ("Reach level 20"), from the unlock rule; empty when it is not locked.
    std::string UnlockHint(int index) const;

protected:
    void OnFirstFrame() override;

private:
    void PreferenceChanged(std::string_view key);
    // Moves the marker to `index`; -1 shows none.
    void ShowChoice(int index);
};

}  // namespace game
