#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/rendering/trigger_observer.h"

namespace engine {

class World;

// Records every animator trigger set or reset, with the game time and the object's name, so that
// tests can read a shark's timeline ("SharkBite5" at 6.4 s).
class TriggerRecorder : public TriggerObserver {
public:
    struct Entry {
        double time;
        const Animator* animator;
        std::string objectName;
        std::string trigger;
        bool set;
    };

    explicit TriggerRecorder(World& world);
    ~TriggerRecorder() override;
    TriggerRecorder(const TriggerRecorder&) = delete;
    TriggerRecorder& operator=(const TriggerRecorder&) = delete;

    void TriggerSet(const Animator& animator, std::string_view trigger) override;
    void TriggerReset(const Animator& animator, std::string_view trigger) override;

    const std::vector<Entry>& Entries() const { return entries_; }
    // Times at which `trigger` was set, on any animator or on the given one.
    std::vector<double> TimesOf(std::string_view trigger, const Animator* animator = nullptr) const;
    // Names of the triggers set on an animator, in order.
    std::vector<std::string> SetOn(const Animator& animator) const;
    void Clear() { entries_.clear(); }

private:
    World& world_;
    std::vector<Entry> entries_;
};

}  // namespace engine
