#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/vector3.h"

namespace engine {
class AudioSource;
class Collider;
}  // namespace engine

namespace game {

class BetterGlockCard;
class ClickScript;
class IClickable;
class SimpleAudioEvent;
class UIHitSpree;

// The gun's trigger, on the gun object beside GunScript. While the gun is out it replaces the tap
// attack: every tap fires a shot whose hit sphere is twice the bare tap's, and every hit adds 2 to
// the hit spree on top of the 1 of each killed shark (more with the better-gun card).
class GunClick : public engine::ComponentOf<GunClick> {
public:
    static constexpr float ShotRadius = 0.2f;
    static constexpr int SpreePerHit = 2;
    // A shot's world point lies in the play plane, this far in front of the camera.
    static constexpr float ShotDepth = 10;

    std::shared_ptr<const SimpleAudioEvent> gunshotSFX;
    engine::Handle<UIHitSpree> hitSpree;
    // The tap attack, switched off while this component is enabled.
    engine::Handle<ClickScript> punchScript;
    engine::AudioSource* audioSource = nullptr;
    engine::Handle<BetterGlockCard> gunCard;
    // The better-gun card is active: a hit also adds the card's AdditionalCombo.
    bool gunBonus = false;

    // Handler of GameManager::OnGameStarted.
    void Instance_OnGameStarted();

protected:
    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void LookUpGunCard();
    // Clicks every clickable within the shot's sphere, in the query's order; returns the clickable
    // of the last collider found, or null when that collider has none (or nothing was found).
    IClickable* TryClickAtPosition(engine::Vector3 point);

    std::vector<engine::Collider*> overlaps_;
    // The press that took the gun up is felt in the frame in which the gun was enabled; it is not
    // a shot.
    std::uint64_t enabledInFrame_ = 0;
};

}  // namespace game
