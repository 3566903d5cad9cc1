#pragma once

#include <functional>

#include "engine/core/component.h"

namespace engine {
class Image;
}

namespace game {

// Fades a full-screen panel from opaque to clear when a scene begins ("FadeIn") and from clear to
// opaque before a scene change ("FadeOut"), which changes the scene once the panel is opaque.
// Only the opacity of the image is changed; its red, green and blue stay as authored.
class FadePanel : public engine::ComponentOf<FadePanel> {
public:
    // Opacity per second: a full fade takes about half a second.
    float fadeSpeed = 2;
    // The opacity last written; both fades share it.
    float alpha = 0;

    // Timed routine, also started by name "FadeIn".
    engine::Routine FadeIn();
    // Timed routine: fades to opaque and then calls `changeScene` (a scene-change button passes
    // its own ChangeScene). Started by name "FadeOut" it takes the scene to load as its argument,
    // a build index or a scene name; without an argument it only fades.
    engine::Routine FadeOut(std::function<void()> changeScene);

protected:
    void OnCreate() override;
    engine::Routine CreateNamedRoutine(std::string_view name, const engine::RoutineArgument& argument) override;

private:
    void ShowAlpha();

    // The image of the same object, taken at creation.
    engine::Image* fadeImage = nullptr;
};

}  // namespace game
