#pragma once

#include <algorithm>

#include "engine/core/component.h"

namespace engine {

// Fades and locks a whole panel: its opacity multiplies that of everything below it, and when it
// is not interactable no control below it takes presses.
class PanelGroup : public ComponentOf<PanelGroup> {
public:
    bool interactable = true;
    bool blocksPresses = true;

    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha) { alpha_ = std::clamp(alpha, 0.0f, 1.0f); }

private:
    float alpha_ = 1;
};

}  // namespace engine
