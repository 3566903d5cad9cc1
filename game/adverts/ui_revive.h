#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Button;
class Label;
class SceneObject;
}  // namespace engine

namespace game {

// The revive offer at game over: a countdown of six seconds during which the player may watch a
// rewarded advert to go on with the round. It hands the outcome back to the game manager.
class UIRevive : public engine::ComponentOf<UIRevive> {
public:
    void AddToStateHash(engine::StateHasher& hasher) const override;
    // The panel's visible content, shown only while the offer is open.
    engine::Handle<engine::SceneObject> content;
    // Shows the whole seconds left.
    engine::Handle<engine::Label> timerText;
    // The countdown is running.
    bool activated = false;
    // Seconds left before the offer lapses. Set once per round scene, not when the panel opens.
    float timer = 6;
    // The panel's decline control: it declines the offer at once, as a lapsed countdown does. A
    // player whose advert never becomes ready can always leave the frozen round through it.
    engine::Handle<engine::Button> declineButton;

    // Opens (true) or closes (false) the offer.
    void ToggleRevive(bool show);
    // The watch control was pressed: the countdown stops and the panel stays while the advert runs.
    void WatchingAd();
    // The outcome: from the advert manager after every finished advert, from the countdown when it
    // runs out, and from the decline control.
    void WatchedAd(bool watched);

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void ShowSecondsLeft();
    void DeclineButton_OnClick();

    // An offer has been opened and not yet decided. Reports that arrive while no offer is pending
    // (a card panel advert that ends after the round started, a second press of the decline
    // control) must neither use up the revive nor end the round twice.
    bool offerPending_ = false;
    int shownSeconds_ = -1;
};

}  // namespace game
