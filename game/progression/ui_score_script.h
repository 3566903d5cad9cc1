#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Label;
}

namespace game {

class CameraShake;
class UIResponseText;

// The round's score keeper: turns every shark kill into points (more for a quick kill, times the
// spree, times a bonus while the gun is out or for a very quick kill) and shows the running total.
class UIScoreScript : public engine::ComponentOf<UIScoreScript> {
public:
    void AddToStateHash(engine::StateHasher& hasher) const override;
    engine::Handle<engine::Label> scoreText;
    engine::Handle<UIResponseText> responseText;
    int baseValueForSharks = 12;
    // Taken from the main camera at the first frame.
    engine::Handle<CameraShake> cameraScript;

    int Score() const { return score; }

    // Handler of GameManager::OnSharkKilled. Whether a tap or a missile made the kill does not
    // change the points.
    void IncreaseScore(float sharkTimeToKill, bool clicked);
    // True when the gun is out; then `value` has been multiplied by the gun's factor.
    bool CheckForGunHits(float sharkTimeToKill, int& value);
    // Multiplies `value`, pops up `response` and shakes the camera; returns the multiplied points.
    int MultiplyEffect(int value, float multiplicativeValue, std::string_view response);
    void UpdateScore();

protected:
    void OnFirstFrame() override;

private:
    int score = 0;
};

}  // namespace game
