#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_key.h"

namespace engine {

// The world's scene search by component type. Each type searched for keeps the list of its
// components, in creation order, brought up to date at the next search: a search then looks only
// at components of that type and examines each component made since the last one once.
class ComponentSearch {
public:
    // Every component of type T among `components` (the world's live, non-template components,
    // in creation order, the last made up to `madeThrough`), whether enabled or not: the caller
    // picks the enabled ones on active objects as it walks them.
    template <class T>
    const std::vector<Component*>& Candidates(const std::vector<Component*>& components, std::uint64_t madeThrough) const {
        static_assert(std::is_base_of_v<Component, T>);
        Index& index = IndexFor(&TypeKey<T>, [](Component& component) { return dynamic_cast<T*>(&component) != nullptr; });
        if (index.examinedThrough != madeThrough) CatchUp(index, components, madeThrough);
        return index.components;
    }

    // A component that became a template leaves every list.
    void Forget(Component& component);
    // Destroyed components leave every list (at the end of a frame).
    void ForgetDestroyed();

private:
    // Every live, non-template component of one searched-for type, in creation order, as far as
    // the components made up to `examinedThrough` (a creation order) go.
    struct Index {
        const void* type;
        bool (*matches)(Component&);
        std::uint64_t examinedThrough = 0;
        std::vector<Component*> components;
    };

    Index& IndexFor(const void* type, bool (*matches)(Component&)) const;
    void CatchUp(Index& index, const std::vector<Component*>& components, std::uint64_t madeThrough) const;

    // A search is a read of the world; the lists it keeps up to date are its own business.
    mutable std::vector<std::unique_ptr<Index>> indexes_;
};

}  // namespace engine
