#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/attacks/i_clickable.h"

namespace engine {
class RectTransform;
}

namespace game {

class UIGunText;

// The button that takes up the offered gun. Its object carries a collider, so the tap's hit test
// finds it like a shark, and the tap counts as a hit there. It places itself whenever it is shown:
// the offer shows it in the middle of a frame, before its first frame, and the frame that shows it
// must already draw it in its corner.
class ActivateGun : public engine::ComponentOf<ActivateGun>, public IClickable {
public:
    // The button's place on screen, as fractions of the screen size, and its depth from the camera.
    static constexpr float ScreenX = 0.8f;
    static constexpr float ScreenY = 0.05f;
    static constexpr float DepthOffset = 10;

    engine::Handle<UIGunText> gunText;
    // When set, the button stands over this interface rectangle instead (inside the safe area,
    // clear of the other controls) and is sized to it.
    engine::Handle<engine::RectTransform> screenSlot;

    // Hands out the gun through the offer.
    void OnClicked() override;
    // A button: only a press on it takes it, however far the tap reaches.
    Reach HitReach() const override { return Reach::OnlyWhereItStands; }

protected:
    void OnEnabled() override;
};

}  // namespace game
