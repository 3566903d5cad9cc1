#pragma once

#include <string_view>

#include "game/effects/particle_burst.h"

namespace game {

// The burst under every tap of a running round. Its particles are drawn with the picture of the
// chosen background, and its circle widens with the larger-reach card. Each pooled copy reads the
// background and the card once, when its pool makes it; it plays each time it is handed out and goes
// back to its pool when its longest-lived particle has died.
//
// Scene: a template whose object also carries an engine::ParticleSystem (its start lifetime sets how
// long a burst stays out). A copy looks up, at its creation, the scene's DisplayActiveBackground
// (which the round scene must hold, past its first frame, before the first tap) and the scene's
// ClickHitboxCard, if any. ParticleManager hands the copies out.
class ClickParticle : public engine::ComponentOf<ClickParticle, ParticleBurst> {
protected:
    void OnCreate() override;
};

}  // namespace game
