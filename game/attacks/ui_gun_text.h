#pragma once

#include "engine/core/component.h"
#include "engine/core/frame_timer.h"
#include "engine/core/handle.h"

namespace engine {
class Animator;
class Label;
}  // namespace engine

namespace game {

class ActivateGun;
class GunScript;

// The gun offer. At every kill it checks whether the hit spree has reached 20 and 20 s have passed
// since the last hand-out (or since the scene began); if so it shows the activation button and a
// pulsing label, otherwise it withdraws them. Taking the offer hands out a gun from its pool.
class UIGunText : public engine::ComponentOf<UIGunText> {
public:
    void AddToStateHash(engine::StateHasher& hasher) const override;
    static constexpr const char* OfferText = "Press To\nActivate GUN!";

    // The gun handed out through its pool.
    engine::Handle<GunScript> gunTemplate;
    // The activation button; its object is enabled only while the gun is offered.
    engine::Handle<::game::ActivateGun> gunObject;
    // Found at the first frame on this object or below it.
    engine::Handle<engine::Label> activateGunText;
    // Has the triggers "Breath" (offer shown) and "Reset" (offer withdrawn).
    engine::Handle<engine::Animator> animator;
    int gunHitSpreeRequirement = 20;
    float gunCooldown = 20;
    // Seconds since the last hand-out or since the scene began; it keeps running through the card
    // phase and while the round is frozen. It mirrors a tick count, so it is for reading: ActivateGun
    // restarts it.
    float coolDownTimer = 0;

    // Hands out a gun now and withdraws the offer.
    void ActivateGun();
    // Handler of GameManager::OnSharkKilled; the offer is decided at kills only.
    void TryActivateGun(float timeToKill, bool clicked);
    void GunActivatible();
    void GunNotActivatible();
    // Whether the activation button is up now (for tools that play the game).
    bool IsOffered() const;

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void DecideOffer();

    // coolDownTimer summed in whole ticks, so that a kill at exactly 20 s finds the cooldown over.
    engine::FrameTimer coolDown_;
};

}  // namespace game
