#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace engine {

// Named animation triggers. Game code sets and resets them; the presentation's animation of the
// object reads the last trigger set and when. Every change is also reported to the world's trigger
// observer, which tests use to read the timeline.
class Animator : public ComponentOf<Animator> {
public:
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;

    const std::string& LastTrigger() const { return lastTrigger_; }
    double LastTriggerTime() const { return lastTriggerTime_; }
    // Called by the presentation when an animation transition has used a trigger.
    void ConsumeTrigger(std::string_view name) { ResetTrigger(name); }

private:
    // A fixed set of slots: an animation controller has a handful of triggers, and short names
    // stay inside the strings, so setting triggers never allocates.
    static constexpr std::size_t slotCount = 16;
    std::array<std::string, slotCount> setTriggers_;
    std::size_t nextSlot_ = 0;
    std::string lastTrigger_;
    double lastTriggerTime_ = 0;
};

}  // namespace engine
