#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/lifetime.h"
#include "engine/core/routine.h"
#include "engine/core/routine_argument.h"

namespace engine {

class Collider;
class StateHasher;
class SceneObject;
class World;

// A piece of behaviour or data attached to a scene object. The world calls the lifecycle steps:
//   OnCreate      once, when the object is first active (also for a disabled component)
//   OnEnabled     each time the component becomes enabled on an active object
//   OnDisabled    each time it stops being so
//   OnFirstFrame  once, in the first frame in which it is enabled on an active object
//   OnFrame       every frame after that, while enabled on an active object
//   OnTriggerEnter when a trigger contact with its object begins
//   OnDestroyed   when it is destroyed (at the end of the frame)
// Components are copied with their object when a template is copied; each class gets Clone() from
// ComponentOf<Class>.
class Component : public Lifetimed {
public:
    Component() = default;
    // A copy starts a new life: it keeps the field values and the enabled flag, nothing else.
    Component(const Component& other) : Lifetimed(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual std::unique_ptr<Component> Clone() const = 0;

    SceneObject& Object() const { return *object_; }
    World& GetWorld() const;
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an active object of a scene (not a template), not destroyed.
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return destroyed_; }
    std::uint64_t CreationOrder() const { return creationOrder_; }
    // While the world is paused only the components that answer true here get their frame steps
    // (the interface's input and the pause screen), so a paused game can still be resumed.
    virtual bool RunsWhilePaused() const { return false; }

    // Starts the routine this component knows by `name` (see CreateNamedRoutine). Returns false,
    // with a log line, when the name is unknown or the object is inactive.
    bool StartRoutine(std::string_view name, const RoutineArgument& argument = {});
    // Starts a routine made by calling one of this component's coroutines, under a name by which
    // StopRoutine can find it.
    bool StartRoutine(std::string_view name, Routine routine);
    // Ends every running routine of this component with that name, however it was started.
    void StopRoutine(std::string_view name);
    void StopAllRoutines();
    bool IsRoutineRunning(std::string_view name) const;

    // Adds what this component keeps of the round (timers, counts, scores) to the world's state
    // hash; positions and activity are the world's to add. Purely visual state stays out.
    virtual void AddToStateHash(StateHasher& hasher) const { static_cast<void>(hasher); }

protected:
    virtual void OnCreate() {}
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnDestroyed() {}
    // Makes the routine called `name`, for StartRoutine by name. Classes with routines started by
    // name override this and pass unknown names on to their base class.
    virtual Routine CreateNamedRoutine(std::string_view name, const RoutineArgument& argument);

    // For pooled copies: handles taken before this point read as empty from now on.
    void BeginNewStayInPlay() { StartNewGeneration(); }

private:
    friend class SceneObject;
    friend class World;
    friend class RoutineScheduler;
    friend class PhysicsWorld;
    friend class FrameStepList;

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool firstFrameDone_ = false;
    bool enabledDelivered_ = false;
    bool destroyed_ = false;
    // Whether the world's list of components that may need a frame step holds this one.
    bool steppable_ = false;
    std::uint64_t creationOrder_ = 0;
    int runningRoutines_ = 0;
};

// Supplies Clone() for a component class by its copy constructor.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace engine
