#pragma once

#include "game/cards/card_option.h"

namespace game {

// The drunk card: from the frame after it is picked, colour fringes grow over the picture and the
// camera jitters, for the rest of the round scene. The jitter ends for good at the first freeze.
// Under the player's reduced motion the camera stays still and only the fringes show (a still
// effect, so the card still does something there); the jitter still draws its numbers, so the
// round's random sequence is the same either way.
class DrunkCard : public engine::ComponentOf<DrunkCard, CardOption> {
public:
    // Rate at which the colour-fringe intensity rises, per second.
    float speed = 1.0f;
    // IsActive as seen in the previous frame, so that the effects start once, on the pick.
    bool lastFrameActive = false;

    // Timed routines, started by the card itself.
    engine::Routine GetDrunk();
    engine::Routine JitterCamera();

protected:
    void OnFrame() override;
};

}  // namespace game
