#pragma once

#include "engine/core/component.h"
#include "engine/core/frame_timer.h"

namespace game {

// Ends its scene object a fixed time after each enabling: deactivates it (which returns a pooled
// copy to its pool), or destroys it when shouldDestroy is set. Effects such as the missile's
// explosion carry one so that they put themselves away.
class DisableAfterDelay : public engine::ComponentOf<DisableAfterDelay> {
public:
    // Lifetime after each enabling, in seconds.
    float timeToLive = 1;
    // Destroy the object instead of deactivating it.
    bool shouldDestroy = false;
    // Seconds since the last enabling (deactivation mode only).
    float timer = 0;

protected:
    void OnEnabled() override;
    void OnFrame() override;

private:
    // timer summed in whole ticks, so that the object goes in the frame in which its time is up.
    engine::FrameTimer elapsed_;
};

}  // namespace game
