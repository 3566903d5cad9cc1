#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"

namespace engine {
class AudioSource;
}

namespace game {

class SimpleAudioEvent;

// The behaviour of every scene-change button: a press plays the button's sound, fades the screen to
// opaque through the scene's FadePanel and then loads the target scene, by name when one is given
// and by build index otherwise.
//
// Scene: put it on the button's object; set sceneToLoadName or sceneToLoadIndex and, optionally,
// simpleAudioEvent. It binds itself to the engine::Button of its own object at creation (do not bind
// it again) and adds an engine::AudioSource there if the object has none. It looks up the scene's
// FadePanel at each press; a scene without one changes at once, with a log line.
class UILoadScene : public engine::ComponentOf<UILoadScene> {
public:
    // Name of the scene to load; when empty, sceneToLoadIndex is used.
    std::string sceneToLoadName;
    int sceneToLoadIndex = 0;
    // Played on the button's own audio source when pressed; optional.
    std::shared_ptr<const SimpleAudioEvent> simpleAudioEvent;
    // The audio source of the same object, taken at creation.
    engine::AudioSource* audioSource = nullptr;

    // Bound to the button's press.
    virtual void OnButtonClicked();
    // Loads the target scene (at the end of this frame). The fade panel calls it once it is opaque.
    void ChangeScene();

protected:
    void OnCreate() override;
    // The work of a press, shared with derived buttons.
    void AfterButtonClicked();
};

}  // namespace game
