/*
 * Writes the count of flashes left into the label, reading it afresh from CameraFlash at each
 * change, since the event itself carries no number.
 */
#include "game/attacks/ui_camera_text.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/label.h"
#include "game/attacks/camera_flash.h"

namespace game {

void UICameraText::OnFirstFrame() {
    engine::World& world = GetWorld();
    if (CameraFlash* flash = cameraFlash.Get()) {
        flash->OnFlashCountChanged.Subscribe(*this, &UICameraText::UpdateText, "UICameraText.UpdateText");
    } else {
        world.GetLog().Error("The flash label has no CameraFlash");
    }
    text = Object().GetComponent<engine::Label>();
    if (!text) world.GetLog().Error("The flash label has no label");
    // The event tells only of later changes, so the present count is written here, after the label
    // is found.
    UpdateText();
}

void UICameraText::UpdateText() {
    const CameraFlash* flash = cameraFlash.Get();
    engine::Label* label = text.Get();
    if (!flash || !label) return;
    label->text = Heading + std::to_string(flash->cameraFlashes) + "x";
}

}  // namespace game
