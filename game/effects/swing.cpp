#include "game/effects/swing.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/quaternion.h"

namespace game {

void Swing::OnFrame() {
    t = std::clamp(t + GetWorld().FrameTime() * Speed, 0.0f, 1.0f);
    const bool swingingUp = goingUp;
    if (!swingingUp && !goingDown) return;
    const engine::Quaternion start = engine::Quaternion::FromEuler(swingingUp ? StartDeg : EndDeg);
    const engine::Quaternion end = engine::Quaternion::FromEuler(swingingUp ? EndDeg : StartDeg);
    Object().SetRotation(engine::Quaternion::Nlerp(start, end, t));
    // The clamp lands every swing exactly on its end; the next one starts from 0 on the next frame.
    if (t >= 1) {
        goingUp = !swingingUp;
        goingDown = swingingUp;
        t = 0;
    }
}

}  // namespace game
