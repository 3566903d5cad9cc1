/*
 * Keeps the resume panel and the pause button showing opposite states of the world's pause flag:
 * the buttons only change that flag, and the per-frame check turns it into what is visible.
 */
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
    // Each button is optional. The handlers capture the world alone, so none of them touches this
    // component.
    if (pauseButton)
        pauseButton->OnClick.Subscribe([&world] { world.SetPaused(true); });
    if (resumeButton)
        resumeButton->OnClick.Subscribe([&world] { world.SetPaused(false); });
    if (menuButton)
        menuButton->OnClick.Subscribe([&world] {
            // The pause is the world's own state, so it is lifted before the menu scene is asked
            // for.
            world.SetPaused(false);
            world.LoadScene(GameManager::MenuScene);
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
