/*
 * Tells a component when it is switched on or off and passes its routines to the world's
 * scheduler. Both ways of starting a routine refuse a destroyed component or an inactive object,
 * but a disabled component can still start one. The routine calls and GetWorld go through the
 * owning object, so the component must be attached first.
 */
#include "engine/core/component.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

RoutineMemory* RoutineMemoryOf(Component& owner) { return &owner.GetWorld().GetRoutineMemory(); }

World& Component::GetWorld() const { return object_->GetWorld(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The world is told before the checks below, so it hears of the change even while the object
    // is inactive.
    if (enabled_ && object_) object_->GetWorld().NoteComponentWoken(*this);
    if (!object_ || destroyed_ || !created_ || !object_->IsActiveInHierarchy()) return;
    if (enabled_ && !enabledDelivered_) {
        // The flag pairs each OnEnabled with one OnDisabled. It changes before the call, so a
        // handler that calls SetEnabled again finds it up to date.
        enabledDelivered_ = true;
        OnEnabled();
    } else if (!enabled_ && enabledDelivered_) {
        enabledDelivered_ = false;
        OnDisabled();
    }
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ && object_->IsActiveInHierarchy();
}

// Overrides pass unknown names down to here, and the empty routine makes StartRoutine log the name
// and return false.
Routine Component::CreateNamedRoutine(std::string_view, const RoutineArgument&) { return {}; }

bool Component::StartRoutine(std::string_view name, const RoutineArgument& argument) {
    if (!object_->IsActiveInHierarchy() || destroyed_) {
        GetWorld().GetLog().Error("Routine \"" + std::string(name) + "\" cannot start: the object \"" +
                                  object_->Name() + "\" is inactive");
        return false;
    }
    Routine routine = CreateNamedRoutine(name, argument);
    if (!routine.IsValid()) {
        GetWorld().GetLog().Error("Routine \"" + std::string(name) + "\" is unknown on the object \"" +
                                  object_->Name() + "\"");
        return false;
    }
    GetWorld().Routines().Start(*this, name, std::move(routine));
    return true;
}

bool Component::StartRoutine(std::string_view name, Routine routine) {
    // An empty routine is refused without a log line, unlike an unknown name above.
    if (!routine.IsValid()) return false;
    if (!object_->IsActiveInHierarchy() || destroyed_) {
        GetWorld().GetLog().Error("Routine \"" + std::string(name) + "\" cannot start: the object \"" +
                                  object_->Name() + "\" is inactive");
        return false;
    }
    GetWorld().Routines().Start(*this, name, std::move(routine));
    return true;
}

void Component::StopRoutine(std::string_view name) { GetWorld().Routines().StopNamed(*this, name); }

void Component::StopAllRoutines() { GetWorld().Routines().StopAll(*this); }

bool Component::IsRoutineRunning(std::string_view name) const { return GetWorld().Routines().IsRunning(*this, name); }

}  // namespace engine
