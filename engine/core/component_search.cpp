#include "engine/core/component_search.h"

#include <algorithm>

namespace engine {

void ComponentSearch::Forget(Component& component) {
    for (auto& index : indexes_) std::erase(index->components, &component);
}

void ComponentSearch::ForgetDestroyed() {
    for (auto& index : indexes_) std::erase_if(index->components, [](const Component* component) { return component->IsDestroyed(); });
}

ComponentSearch::Index& ComponentSearch::IndexFor(const void* type, bool (*matches)(Component&)) const {
    for (const auto& index : indexes_)
        if (index->type == type) return *index;
    indexes_.push_back(std::make_unique<Index>(Index{.type = type, .matches = matches, .examinedThrough = 0, .components = {}}));
    return *indexes_.back();
}

void ComponentSearch::CatchUp(Index& index, const std::vector<Component*>& components, std::uint64_t madeThrough) const {
    // The components are in creation order: those made since the last search are at the end.
    auto next = std::partition_point(components.begin(), components.end(),
                                     [&index](const Component* component) { return component->CreationOrder() <= index.examinedThrough; });
    for (; next != components.end(); ++next)
        if (!(*next)->IsDestroyed() && index.matches(**next)) index.components.push_back(*next);
    index.examinedThrough = madeThrough;
}

}  // namespace engine
