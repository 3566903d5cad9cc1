/*
 * Holds the set triggers by name in fixed slots, where an empty string marks a free one. Setting a
 * trigger also records its name and the world time, then tells the observer. Resetting frees the
 * slot but leaves that record standing.
 */
#include "engine/rendering/animator.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/rendering/trigger_observer.h"

namespace engine {

void Animator::SetTrigger(std::string_view name) {
    // A name already set takes no second slot, yet its time is still renewed and reported below.
    if (!IsTriggerSet(name)) {
        auto unused = std::find_if(setTriggers_.begin(), setTriggers_.end(), [](const std::string& n) { return n.empty(); });
        if (unused == setTriggers_.end()) {
            // Every slot holds a trigger nobody used: the oldest one gives way.
            unused = setTriggers_.begin() + static_cast<std::ptrdiff_t>(nextSlot_);
            // Moves only when a trigger is displaced, wrapping from 15 to 0.
            nextSlot_ = (nextSlot_ + 1) % slotCount;
        }
        unused->assign(name);
    }
    lastTrigger_.assign(name);
    lastTriggerTime_ = GetWorld().Time();
    if (TriggerObserver* observer = GetWorld().GetTriggerObserver()) observer->TriggerSet(*this, name);
}

void Animator::ResetTrigger(std::string_view name) {
    for (std::string& set : setTriggers_)
        if (set == name) set.clear();
    if (TriggerObserver* observer = GetWorld().GetTriggerObserver()) observer->TriggerReset(*this, name);
}

bool Animator::IsTriggerSet(std::string_view name) const {
    return std::any_of(setTriggers_.begin(), setTriggers_.end(), [&](const std::string& set) { return set == name; });
}

}  // namespace engine
