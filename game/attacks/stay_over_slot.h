#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/world.h"

namespace engine {
class RectTransform;
}

namespace game {

// Keeps a button of the play field over its slot of the interface when the screen changes shape
// (a phone turned, a window resized): the button places itself once, and this places it again
// whenever the screen's size or safe area is no longer the one it was placed for.
//
// Scene: on the button's object, with the same slot and depth as the button's own placement.
class StayOverSlot : public engine::ComponentOf<StayOverSlot> {
public:
    engine::Handle<engine::RectTransform> slot;
    float depthOffset = 0;

protected:
    void OnFrame() override;

private:
    // Nothing yet: the first frame places it once more, for the screen it then has.
    int placedWidth_ = -1;
    int placedHeight_ = -1;
    engine::SafeAreaInsets placedInsets_;
};

}  // namespace game
