/*
 * Collects a parent's children into three parallel lists and switches their parts on or off by
 * index. Gather keeps the lists equally long, so one index means the same panel in each. SetShown
 * ignores an index or part that is not there, so callers need no checks of their own.
 */
#include "game/menus/selector_panels.h"

#include <algorithm>

#include "engine/core/log.h"

namespace game {

SelectorPanels SelectorPanels::Gather(engine::SceneObject* parent, std::size_t expectedCount, const std::string& screen,
                                      engine::Log& log) {
    SelectorPanels gathered;
    if (!parent) {
        log.Error(screen + " has no panels");
        return gathered;
    }
    const std::vector<engine::SceneObject*>& children = parent->Children();
    if (children.size() != expectedCount) {
        log.Warning(screen + " has " + std::to_string(children.size()) + " panels for " + std::to_string(expectedCount) +
                    " names");
    }
    // Five children for four names yield four panels; three children yield three.
    const std::size_t count = std::min(children.size(), expectedCount);
    for (std::size_t index = 0; index < count; ++index) {
        engine::SceneObject* panel = children[index];
        const std::vector<engine::SceneObject*>& parts = panel->Children();
        if (parts.size() < 3) log.Warning(screen + " panel " + std::to_string(index) + " lacks its lock or marker");
        gathered.panels.emplace_back(panel);
        // A missing part still takes a slot, as a null handle; skipping it would shift later locks
        // and markers onto the wrong panels.
        gathered.locks.emplace_back(parts.size() > 1 ? parts[1] : nullptr);
        gathered.markers.emplace_back(parts.size() > 2 ? parts[2] : nullptr);
    }
    return gathered;
}

void SelectorPanels::SetShown(const std::vector<engine::Handle<engine::SceneObject>>& objects, std::size_t index, bool shown) {
    if (index >= objects.size()) return;
    if (engine::SceneObject* object = objects[index].Get()) object->SetActive(shown);
}

}  // namespace game
