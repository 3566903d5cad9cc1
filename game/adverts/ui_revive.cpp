#include "game/adverts/ui_revive.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/state_hash.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/flow/game_manager.h"

namespace game {

void UIRevive::ToggleRevive(bool show) {
    activated = show;
    offerPending_ = show;
    if (engine::SceneObject* panel = content.Get()) panel->SetActive(show);
}

void UIRevive::WatchingAd() {
    timer = 0;
    activated = false;
}

void UIRevive::WatchedAd(bool watched) {
    GameManager* manager = GameManager::Instance(GetWorld());
    // Adverts that finish before the round has started belong to the card panel.
    if (!manager || !manager->GameStarted()) return;
    if (!offerPending_) return;
    ToggleRevive(false);
    // Both routines run on the game manager, so that they survive this panel and its scene.
    if (watched) {
        manager->StartRoutine("ContinueGame");
        manager->Frozen = false;
    } else {
        manager->StartRoutine("SwitchSceneAfterDelay", 0.5f);
    }
}

void UIRevive::OnFirstFrame() {
    if (engine::Button* button = declineButton.Get())
        button->OnClick.Subscribe(*this, &UIRevive::DeclineButton_OnClick, "UIRevive.DeclineButton_OnClick");
}

void UIRevive::DeclineButton_OnClick() { WatchedAd(false); }

void UIRevive::OnFrame() {
    if (!activated) return;
    timer -= GetWorld().FrameTime();
    ShowSecondsLeft();
    if (timer <= 0.01f) WatchedAd(false);
}

void UIRevive::ShowSecondsLeft() {
    // The last frame can take the timer a hair below zero; the panel still reads 0 then.
    const int seconds = std::max(0, static_cast<int>(std::floor(timer)));
    // The text changes once a second, so it is rebuilt only then.
    if (seconds == shownSeconds_) return;
    shownSeconds_ = seconds;
    if (engine::Label* label = timerText.Get()) label->text = std::to_string(seconds);
}

void UIRevive::AddToStateHash(engine::StateHasher& hasher) const {
    hasher.Add(timer);
    hasher.Add(activated);
    hasher.Add(offerPending_);
}

}  // namespace game
