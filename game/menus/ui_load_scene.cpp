#include "game/menus/ui_load_scene.h"

#include "engine/audio/audio_source.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "game/effects/fade_panel.h"
#include "game/effects/simple_audio_event.h"

namespace game {

void UILoadScene::OnCreate() {
    audioSource = Object().GetComponent<engine::AudioSource>();
    // The button's sound needs a source of its own; it always travels with the component.
    if (!audioSource) audioSource = &Object().AddComponent<engine::AudioSource>();
    if (engine::Button* button = Object().GetComponent<engine::Button>())
        button->OnClick.Subscribe(*this, &UILoadScene::OnButtonClicked, "UILoadScene.OnButtonClicked");
}

void UILoadScene::OnButtonClicked() { AfterButtonClicked(); }

void UILoadScene::AfterButtonClicked() {
    engine::World& world = GetWorld();
    if (simpleAudioEvent && audioSource) simpleAudioEvent->Play(*audioSource);
    FadePanel* panel = world.FindFirst<FadePanel>();
    if (!panel) {
        // A button that does nothing would look broken; without a fade the scene simply changes.
        world.GetLog().Error("UILoadScene found no FadePanel; changing the scene without a fade");
        ChangeScene();
        return;
    }
    // The fade belongs to the panel and outlives the press; it reaches the button only while the
    // button is still there.
    engine::Handle<UILoadScene> button(*this);
    panel->StartRoutine("FadeOut", panel->FadeOut([button] {
        if (UILoadScene* live = button.Get()) live->ChangeScene();
    }));
}

void UILoadScene::ChangeScene() {
    engine::World& world = GetWorld();
    if (sceneToLoadName.empty())
        world.LoadScene(sceneToLoadIndex);
    else
        world.LoadScene(sceneToLoadName);
}

}  // namespace game
