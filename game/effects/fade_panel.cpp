#include "game/effects/fade_panel.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"

namespace game {

void FadePanel::OnCreate() {
    fadeImage = Object().GetComponent<engine::Image>();
    // The fades still run their course without a picture, so a scene change is never lost.
    if (!fadeImage) GetWorld().GetLog().Error("FadePanel has no Image to fade");
}

void FadePanel::ShowAlpha() {
    if (fadeImage) fadeImage->color.a = alpha;
}

engine::Routine FadePanel::FadeIn() {
    alpha = 1;
    while (alpha > 0) {
        // The last value written may fall slightly below 0; it shows as fully clear.
        alpha -= GetWorld().FrameTime() * fadeSpeed;
        ShowAlpha();
        co_await engine::WaitFrame{};
    }
}

engine::Routine FadePanel::FadeOut(std::function<void()> changeScene) {
    // A fade-in still under way would take back every step of this fade, and the two would hold
    // the panel half clear for good: a press during the first half second of a scene must still
    // change the scene. The fade-out wins.
    StopRoutine("FadeIn");
    alpha = 0;
    while (alpha < 1) {
        alpha += GetWorld().FrameTime() * fadeSpeed;
        ShowAlpha();
        co_await engine::WaitFrame{};
    }
    // One frame after the panel became opaque, never earlier.
    if (changeScene) changeScene();
}

engine::Routine FadePanel::CreateNamedRoutine(std::string_view name, const engine::RoutineArgument& argument) {
    if (name == "FadeIn") return FadeIn();
    if (name == "FadeOut") {
        if (argument.IsEmpty()) return FadeOut({});
        std::function<void()> load;
        // The routine belongs to this panel and ends with it, so the panel may be captured.
        if (std::string sceneName = argument.AsString(); !sceneName.empty())
            load = [this, sceneName = std::move(sceneName)] { GetWorld().LoadScene(sceneName); };
        else
            load = [this, index = argument.AsInt()] { GetWorld().LoadScene(index); };
        return FadeOut(std::move(load));
    }
    return ComponentOf::CreateNamedRoutine(name, argument);
}

}  // namespace game
