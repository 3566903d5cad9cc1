#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class PanelGroup;
}  // namespace engine

namespace game {

class CameraFlash;

// The full-screen flash panel: on every camera flash it fades in over about 0.2 s and out again
// over about 0.2 s, unless the player chose reduced motion. The panel is expected to be
// transparent at rest.
class ScreenFlashCamera : public engine::ComponentOf<ScreenFlashCamera> {
public:
    engine::Handle<CameraFlash> cameraFlash;
    // Its opacity is the panel's visibility.
    engine::Handle<engine::PanelGroup> canvasGroup;
    // Rate of the fade in and out, per second.
    float speed = 5;

    // Handler of CameraFlash::OnFlash. Two flashes in quick succession run two fades at once.
    void Flash();
    // Timed routine, also started by name.
    engine::Routine FlashThePanel();

protected:
    void OnFirstFrame() override;
    engine::Routine CreateNamedRoutine(std::string_view name, const engine::RoutineArgument& argument) override;
};

}  // namespace game
