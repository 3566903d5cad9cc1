#include "game/attacks/activate_gun.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/rendering/camera.h"
#include "game/attacks/ui_gun_text.h"

namespace game {

void ActivateGun::OnEnabled() {
    engine::World& world = GetWorld();
    const engine::Camera* camera = world.MainCamera();
    if (!camera) {
        world.GetLog().Error("The gun button found no main camera to place itself by");
        return;
    }
    const engine::Vector3 screenPoint{ScreenX * static_cast<float>(camera->PixelWidth()),
                                      ScreenY * static_cast<float>(camera->PixelHeight()), 0};
    Object().SetPosition(camera->ScreenToWorldPoint(screenPoint) + engine::Vector3{0, 0, DepthOffset});
}

void ActivateGun::OnClicked() {
    if (UIGunText* offer = gunText.Get()) {
        offer->ActivateGun();
    } else {
        GetWorld().GetLog().Error("The gun button has no gun offer");
    }
}

}  // namespace game
