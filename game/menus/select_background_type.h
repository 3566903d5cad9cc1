#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/menus/cosmetics.h"
#include "game/menus/selector_panels.h"

namespace game {

// The background screen: one panel per background, locked until the player's level reaches the
// background's unlock level (the interval times its index). Tapping an unlocked panel stores its
// name under "ActiveBackground" and moves the marker to it. Locks are decided once, at the first
// frame.
//
// Scene: set backgroundPanelsParent to the object whose children are the panels, one per name in
// table order, each with its picture, lock (shown) and marker (hidden) as children 0, 1 and 2.
// Bind each panel's button to SelectBackground with its index. Reads the level file; looks up
// nothing else.
class SelectBackgroundType : public engine::ComponentOf<SelectBackgroundType> {
public:
    static constexpr const char* BackgroundPlayerPref = "ActiveBackground";
    static const std::vector<std::string>& BackgroundNames() { return cosmetics::Backgrounds(); }

    static constexpr int DefaultUnlockInterval = 20;
    int backgroundUnlockInterval = DefaultUnlockInterval;
    engine::Handle<engine::SceneObject> backgroundPanelsParent;
    std::vector<engine::Handle<engine::SceneObject>> backgroundPanels;
    std::vector<engine::Handle<engine::SceneObject>> backgroundLocks;
    std::vector<engine::Handle<engine::SceneObject>> backgroundMarkers;
    // One flag per panel, 1 when unlocked (bytes rather than vector<bool>, whose bit packing the
    // page's program would carry for these lists alone).
    std::vector<std::uint8_t> unlocked;
    int currentSelectedIndex = -1;

    void SelectBackground(int index);
    // How a locked entry is unlocked ("Reach level 40"), from the unlock rule; empty when it is not locked.
    std::string UnlockHint(int index) const;

protected:
    void OnFirstFrame() override;
};

}  // namespace game
