#include "game/flow/pause_screen.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "game/flow/game_manager.h"

namespace game {

void PauseScreen::OnEnabled() { GetWorld().SetPausable(true); }

void PauseScreen::OnDisabled() { GetWorld().SetPausable(false); }

void PauseScreen::OnFirstFrame() {
    engine::World& world = GetWorld();
    if (pauseButton)
        pauseButton->OnClick.Subscribe([&world] { world.SetPaused(true); });
    if (resumeButton)
        resumeButton->OnClick.Subscribe([&world] { world.SetPaused(false); });
    // The menu button changes the scene as every scene-change button does (its own UILoadScene
    // plays the sound and fades out): the round goes on under the fade, held still as a round
    // that is being left is, and nothing pauses it again on the way out, since a pause now would
    // stop the fade under a curtain that hides the resume screen.
    if (menuButton)
        menuButton->OnClick.Subscribe([&world] {
            if (GameManager* manager = GameManager::Instance(world)) {
                manager->Gameover = true;
                manager->Frozen = true;
            }
            world.SetPausable(false);
            world.SetPaused(false);
        });
    Show(world.Paused());
}

// Read every frame (it runs while paused) rather than told, so the screen follows every way of
// pausing alike.
void PauseScreen::OnFrame() { Show(GetWorld().Paused()); }

void PauseScreen::Show(bool paused) {
    // Comparing first means SetActive is called only on a change, though this runs every frame.
    if (screen && screen->IsActiveSelf() != paused) screen->SetActive(paused);
    if (pauseButton && pauseButton->Object().IsActiveSelf() == paused) pauseButton->Object().SetActive(!paused);
}

}  // namespace game
