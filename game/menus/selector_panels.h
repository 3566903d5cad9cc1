#pragma once

#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/scene_object.h"

namespace engine { class Log; }

namespace game {

// The panels of a selection screen, gathered from the children of a parent: child 0 of each panel
// is its picture (unused here), child 1 its lock overlay, child 2 its selection marker. Shared by
// the skin and background screens.
struct SelectorPanels {
    std::vector<engine::Handle<engine::SceneObject>> panels;
    std::vector<engine::Handle<engine::SceneObject>> locks;
    std::vector<engine::Handle<engine::SceneObject>> markers;

    // Gathers the panels of `parent`. Logs when a panel lacks its lock or marker, or when the
    // number of panels differs from `expectedCount` (the table length): then only the panels that
    // have a name are used.
    static SelectorPanels Gather(engine::SceneObject* parent, std::size_t expectedCount, const std::string& screen,
                                 engine::Log& log);

    void ShowLock(std::size_t index, bool shown) const { SetShown(locks, index, shown); }
    void ShowMarker(std::size_t index, bool shown) const { SetShown(markers, index, shown); }

private:
    static void SetShown(const std::vector<engine::Handle<engine::SceneObject>>& objects, std::size_t index, bool shown);
};

}  // namespace game
