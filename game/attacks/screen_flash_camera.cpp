#include "game/attacks/screen_flash_camera.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/panel_group.h"
#include "game/attacks/camera_flash.h"
#include "game/menus/player_settings.h"

namespace game {

void ScreenFlashCamera::OnFirstFrame() {
    engine::World& world = GetWorld();
    canvasGroup = Object().GetComponent<engine::PanelGroup>();
    if (!canvasGroup) world.GetLog().Error("The flash panel has no panel group");
    cameraFlash = world.FindFirst<CameraFlash>();
    if (CameraFlash* flash = cameraFlash.Get()) {
        flash->OnFlash.Subscribe(*this, &ScreenFlashCamera::Flash, "ScreenFlashCamera.Flash");
    } else {
        world.GetLog().Error("The flash panel found no CameraFlash");
    }
}

engine::Routine ScreenFlashCamera::CreateNamedRoutine(std::string_view name, const engine::RoutineArgument& argument) {
    if (name == "FlashThePanel") return FlashThePanel();
    return ComponentOf::CreateNamedRoutine(name, argument);
}

// Under reduced motion there is no flash to see; the flash itself still clears the water.
void ScreenFlashCamera::Flash() {
    if (!PlayerSettings::ReducedMotion(GetWorld())) StartRoutine("FlashThePanel", FlashThePanel());
}

engine::Routine ScreenFlashCamera::FlashThePanel() {
    engine::PanelGroup* group = canvasGroup.Get();
    if (!group) co_return;
    const engine::World& world = GetWorld();
    float t = 0;
    while (t <= 1) {
        t += world.FrameTime() * speed;
        group->SetAlpha(t);
        co_await engine::WaitFrame{};
    }
    // The fade out follows in the same step in which t passes 1.
    while (t >= 0) {
        t -= world.FrameTime() * speed;
        group->SetAlpha(t);
        co_await engine::WaitFrame{};
    }
    // Below 0 now, which shows as fully transparent.
    group->SetAlpha(t);
}

}  // namespace game
