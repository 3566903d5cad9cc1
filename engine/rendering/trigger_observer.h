#pragma once

#include <string_view>

namespace engine {

class Animator;

// Told of every animator trigger change; the headless world's recorder implements it.
class TriggerObserver {
public:
    virtual ~TriggerObserver() = default;
    virtual void TriggerSet(const Animator& animator, std::string_view trigger) = 0;
    virtual void TriggerReset(const Animator& animator, std::string_view trigger) = 0;
};

}  // namespace engine
