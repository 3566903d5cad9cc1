#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/lifetime.h"
#include "engine/core/type_key.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

class World;

enum class Space { World, Self };
enum class KeepWorldPlacement { Yes, No };

// An object of a scene (or a template) with a transform, children and components. Objects are
// owned by the world; refer to one that may go away through a Handle<SceneObject>.
class SceneObject : public Lifetimed {
public:
    SceneObject(World& world, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    World& GetWorld() const { return *world_; }

    bool IsActiveSelf() const { return activeSelf_; }
    bool IsActiveInHierarchy() const { return activeInHierarchy_; }
    // Activating runs creation and when-enabled steps; deactivating runs when-disabled steps and
    // ends every routine of the object's components (and of its children's).
    void SetActive(bool active);

    bool IsTemplate() const { return template_; }
    // True from the moment the object starts being destroyed (also inside its when-disabled steps).
    bool IsDestroyed() const { return destroyed_; }
    // Keeps this root object (and its children) when another scene is loaded.
    void KeepAcrossScenes();
    bool IsPersistent() const;
    // Tools that watch or drive a run (the autoplay, the recorder) are not part of what is played:
    // the world's state hash leaves such an object, its children and their routines out.
    void ExcludeFromStateHash() { excludedFromStateHash_ = true; }
    bool IsExcludedFromStateHash() const { return Root().excludedFromStateHash_; }
    int SceneIndex() const { return Root().sceneIndex_; }

    // Transform.
    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 position) { localPosition_ = position; }
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion rotation) { localRotation_ = rotation.Normalized(); }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale) { localScale_ = scale; }
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { localRotation_ = Quaternion::FromEuler(degrees); }

    Vector3 Position() const;
    void SetPosition(Vector3 position);
    Quaternion Rotation() const;
    void SetRotation(Quaternion rotation);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::FromEuler(degrees)); }
    Vector3 LossyScale() const;
    void Translate(Vector3 offset, Space space = Space::World);
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    // Hierarchy.
    SceneObject* Parent() const { return parent_; }
    const std::vector<SceneObject*>& Children() const { return children_; }
    void SetParent(SceneObject* parent, KeepWorldPlacement keep = KeepWorldPlacement::Yes);
    const SceneObject& Root() const;
    SceneObject* FindChild(std::string_view name) const;

    // Components.
    template <class T, class... Arguments>
    T& AddComponent(Arguments&&... arguments) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Arguments>(arguments)...);
        T& added = *component;
        Attach(std::move(component));
        return added;
    }
    // The first component of type T on this object, enabled or not. The answer is kept until a
    // component is added: the interface asks every object it lays out for several types on each
    // press, and casting every component each time was most of a press's cost.
    template <class T>
    T* GetComponent() const {
        for (const ComponentLookup& lookup : lookups_) {
            if (lookup.type != &TypeKey<T>) continue;
            // Components are destroyed with their object; one going away is looked for again.
            if (!lookup.component || !lookup.component->IsDestroyed()) return static_cast<T*>(lookup.found);
            return FirstOfType<T>(nullptr);
        }
        const Component* component = nullptr;
        T* found = FirstOfType<T>(&component);
        lookups_.push_back({&TypeKey<T>, component, found});
        return found;
    }
    // The first component of type T on this object or below it, depth first.
    template <class T>
    T* GetComponentInChildren() const {
        if (T* own = GetComponent<T>()) return own;
        for (SceneObject* child : children_)
            if (T* found = child->GetComponentInChildren<T>()) return found;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class World;

    // The type may be an interface a component class also derives from, so the answer is kept as
    // the T* it was (in `found`) beside the component it is part of.
    struct ComponentLookup {
        const void* type;
        const Component* component;
        void* found;
    };
    template <class T>
    T* FirstOfType(const Component** component) const {
        for (const auto& each : components_) {
            if (auto* typed = dynamic_cast<T*>(each.get()); typed && !each->IsDestroyed()) {
                if (component) *component = each.get();
                return typed;
            }
        }
        return nullptr;
    }

    void Attach(std::unique_ptr<Component> component);

    World* world_;
    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool template_ = false;
    bool persistent_ = false;
    bool destroyed_ = false;
    bool excludedFromStateHash_ = false;
    int sceneIndex_ = -1;
    std::uint64_t creationOrder_ = 0;

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::One();

    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    // What GetComponent has answered, by type, since the last component was added.
    mutable std::vector<ComponentLookup> lookups_;
};

}  // namespace engine
