#include "game/effects/disable_after_delay.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace game {

void DisableAfterDelay::OnEnabled() {
    if (shouldDestroy) {
        GetWorld().Destroy(Object(), timeToLive);
        return;
    }
    // The count starts again at every enabling, so a reused copy gets its whole lifetime.
    elapsed_.Reset();
    timer = 0;
}

void DisableAfterDelay::OnFrame() {
    if (shouldDestroy) return;
    elapsed_.AddFrame(GetWorld().GetClock());
    timer = elapsed_.Seconds();
    if (timer >= timeToLive) {
        elapsed_.Reset();
        timer = 0;
        Object().SetActive(false);
    }
}

}  // namespace game
