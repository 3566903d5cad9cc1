/*
 * Keeps a time-stamped log of trigger events for one world: construction installs the recorder as
 * the world's observer, each set or reset appends an entry, and the queries filter that log in
 * arrival order. The world must outlive the recorder, whose destructor still calls it.
 */
#include "engine/headless/trigger_recorder.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/rendering/animator.h"

namespace engine {

TriggerRecorder::TriggerRecorder(World& world) : world_(world) { world_.SetTriggerObserver(this); }

TriggerRecorder::~TriggerRecorder() {
    // Another observer may have been installed since, so the slot is emptied only if it still
    // points here; otherwise destroying this recorder would silence its successor.
    if (world_.GetTriggerObserver() == this) world_.SetTriggerObserver(nullptr);
}

void TriggerRecorder::TriggerSet(const Animator& animator, std::string_view trigger) {
    entries_.push_back({world_.Time(), &animator, animator.Object().Name(), std::string(trigger), true});
}

void TriggerRecorder::TriggerReset(const Animator& animator, std::string_view trigger) {
    entries_.push_back({world_.Time(), &animator, animator.Object().Name(), std::string(trigger), false});
}

std::vector<double> TriggerRecorder::TimesOf(std::string_view trigger, const Animator* animator) const {
    std::vector<double> times;
    for (const Entry& entry : entries_)
        if (entry.set && entry.trigger == trigger && (!animator || entry.animator == animator)) times.push_back(entry.time);
    return times;
}

std::vector<std::string> TriggerRecorder::SetOn(const Animator& animator) const {
    std::vector<std::string> names;
    for (const Entry& entry : entries_)
        if (entry.set && entry.animator == &animator) names.push_back(entry.trigger);
    return names;
}

}  // namespace engine
