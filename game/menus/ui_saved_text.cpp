/*
 * Lowers the label's alpha in a routine named "FadeOut", then deactivates the object; Show()
 * restarts that routine.
 */
#include "game/menus/ui_saved_text.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/label.h"

namespace game {

void UISavedText::OnFirstFrame() {
    text = Object().GetComponent<engine::Label>();
    if (!text) GetWorld().GetLog().Error("UISavedText has no Label to fade");
    // Show() before the first frame has already started the fade.
    if (!IsRoutineRunning("FadeOut")) StartRoutine("FadeOut", FadeOut());
}

engine::Routine UISavedText::FadeOut() {
    // t can step past 1 before alpha reaches 0; deactivating the object hides the remainder.
    for (float t = 0; t <= 1; t += GetWorld().FrameTime() * speed) {
        if (text) text->color.a = 1 - t;
        co_await engine::WaitFrame{};
    }
    Object().SetActive(false);
}

void UISavedText::Show() {
    if (!text) text = Object().GetComponent<engine::Label>();
    Object().SetActive(true);
    // Under an inactive parent the object stays inactive, so no fade starts.
    if (!Object().IsActiveInHierarchy()) return;
    // A fade left running would overwrite the restored alpha and hide the message early.
    StopRoutine("FadeOut");
    if (text) text->color.a = 1;
    StartRoutine("FadeOut", FadeOut());
}

engine::Routine UISavedText::CreateNamedRoutine(std::string_view name, const engine::RoutineArgument& argument) {
    if (name == "FadeOut") return FadeOut();
    return ComponentOf::CreateNamedRoutine(name, argument);
}

}  // namespace game
