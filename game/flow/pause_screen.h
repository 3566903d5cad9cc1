#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace game {

// The round's pause: the pause button pauses the world and the resume screen (a panel over the
// round) shows for as long as the world is paused, however it was paused (the pause button, P or
// Escape, the page being hidden). Resume lets the world go on; Menu goes back to the menu, through
// the fade and sound of the UILoadScene on its button.
// While it is enabled the scene counts as pausable, so a hidden page pauses the round.
class PauseScreen : public engine::ComponentOf<PauseScreen> {
public:
    engine::Button* pauseButton = nullptr;
    engine::Button* resumeButton = nullptr;
    engine::Button* menuButton = nullptr;
    // The panel over the round, shown while paused.
    engine::SceneObject* screen = nullptr;

    bool RunsWhilePaused() const override { return true; }

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void Show(bool paused);
};

}  // namespace game
