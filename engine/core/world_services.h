#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/type_key.h"

namespace engine {

// What there is one of in a world, and only in that world: the component that holds a kind of
// state for every scene (a manager the others reach), and plain objects the game keeps beside the
// scenes (a registry). Two worlds on one thread each have their own, so a round played back next
// to the player's own round sees nothing of it.
//
// Looking one up compares type keys along a short list and reads a weak handle: no search of the
// scenes and no allocation, so it may be done every frame.
class WorldServices {
public:
    WorldServices() = default;
    WorldServices(const WorldServices&) = delete;
    WorldServices& operator=(const WorldServices&) = delete;

    // The component registered as the world's one T, or null when there is none or it has gone.
    template <class T>
    T* Find() const {
        static_assert(std::is_base_of_v<Component, T>);
        for (const Registered& entry : registered_)
            if (entry.type == &TypeKey<T>) return static_cast<T*>(entry.component.Get());
        return nullptr;
    }
    // Makes `component` the world's one T (null clears it). A component that is destroyed clears
    // itself, since the handle then reads as empty.
    template <class T>
    void Register(T* component) {
        static_assert(std::is_base_of_v<Component, T>);
        for (Registered& entry : registered_) {
            if (entry.type == &TypeKey<T>) {
                entry.component.Reset(component);
                return;
            }
        }
        registered_.push_back({&TypeKey<T>, Handle<Component>(static_cast<Component*>(component))});
    }
    // Clears the world's one T only if it is still `component` (a manager going away must not
    // clear its successor).
    template <class T>
    void Unregister(const T& component) {
        if (Find<T>() == &component) Register<T>(nullptr);
    }

    // The world's own T, made (value-initialised) on first use and kept until the world goes.
    template <class T>
    T& Owned() {
        for (const OwnedObject& entry : owned_)
            if (entry.type == &TypeKey<T>) return *static_cast<T*>(entry.object.get());
        owned_.push_back({&TypeKey<T>, std::shared_ptr<void>(std::make_shared<T>())});
        return *static_cast<T*>(owned_.back().object.get());
    }

    // An object of the platform's that serves this world as its T (the presenter that shows it),
    // kept by its owner, who withdraws it (null) before it goes.
    template <class T>
    void Provide(T* object) {
        for (Provided& entry : provided_) {
            if (entry.type == &TypeKey<T>) {
                entry.object = object;
                return;
            }
        }
        provided_.push_back({&TypeKey<T>, object});
    }
    template <class T>
    T* Provider() const {
        for (const Provided& entry : provided_)
            if (entry.type == &TypeKey<T>) return static_cast<T*>(entry.object);
        return nullptr;
    }

    // Forgets everything registered and provided, and destroys everything owned.
    void Clear() {
        registered_.clear();
        provided_.clear();
        owned_.clear();
    }

private:
    struct Registered {
        const void* type;
        Handle<Component> component;
    };
    struct OwnedObject {
        const void* type;
        // A shared pointer keeps the right destructor for an object whose type it no longer names.
        std::shared_ptr<void> object;
    };
    struct Provided {
        const void* type;
        void* object;
    };
    std::vector<Registered> registered_;
    std::vector<Provided> provided_;
    std::vector<OwnedObject> owned_;
};

}  // namespace engine
