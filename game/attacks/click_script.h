#pragma once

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

class ClickHitboxCard;
class IClickable;
class Missile;
class MissileCard;
class SimpleAudioEvent;
class UIHitSpree;

// The tap attack: every press during the round is a punch, each finger's press of its own. It plays the
// punch sound, clicks everything clickable within reach, resets the hit spree on a miss, and on a
// hit may launch homing missiles when the missile card is in play. The gun disables it while the
// gun is out, so that taps then go to the gun alone.
class ClickScript : public engine::ComponentOf<ClickScript> {
public:
    std::shared_ptr<const SimpleAudioEvent> punchSFX;
    // The missile that a hit may launch; its copies come from the template's pool.
    engine::Handle<Missile> missileTemplate;
    engine::Handle<UIHitSpree> hitSpreeScript;
    engine::AudioSource* audioSource = nullptr;
    engine::Handle<ClickHitboxCard> clickCard;
    engine::Handle<MissileCard> missileCard;
    // The hit radius is radMultiplier × 0.1 world units.
    float radMultiplier = 1;
    // Chance per hit of launching missiles, as a fraction; −1 means never.
    float chanceForMissile = -1;
    int missileAmount = 0;

    // Handler of GameManager::OnGameStarted: the card choice is known from then on.
    void Instance_OnGameStarted();

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    static constexpr float baseRadius = 0.1f;
    // The camera stands this far in front of the play plane, so a screen point at this depth lies
    // in the plane in which the sharks swim.
    static constexpr float playPlaneDepth = 10;

    // One press at a screen point (pixels, bottom-left origin).
    void Punch(engine::Vector3 screen);
    bool ShouldClick() const;
    bool Click(engine::Vector3 screen);
    engine::Vector3 GetWorldPointClicked(engine::Vector3 screen) const;
    void SpawnMissiles(engine::Vector3 screen);
    // Clicks every clickable within reach, in the order of the physics query, and returns the
    // clickable of the last collider found: none if that one is not clickable or nothing was found.
    IClickable* TryClickAtPosition(engine::Vector3 point);

    // Kept between taps so that a tap does not allocate once the list has grown.
    std::vector<engine::Collider*> overlaps_;
};

}  // namespace game
