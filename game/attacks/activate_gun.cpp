/*
 * Places the gun button on the screen each time it is enabled and passes a tap on to the gun
 * offer; without an offer it only logs an error.
 */
#include "game/attacks/activate_gun.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "game/attacks/screen_placement.h"
#include "game/attacks/ui_gun_text.h"

namespace game {

void ActivateGun::OnEnabled() {
    PlaceOnScreen(Object(), {ScreenX, ScreenY, DepthOffset, screenSlot.Get()}, "The gun button");
}

void ActivateGun::OnClicked() {
    if (UIGunText* offer = gunText.Get()) {
        offer->ActivateGun();
    } else {
        GetWorld().GetLog().Error("The gun button has no gun offer");
    }
}

}  // namespace game
