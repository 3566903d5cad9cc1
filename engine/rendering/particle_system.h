#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/math/color.h"

namespace engine {

// A closed range from which an emitter draws one value per particle. A constant is a range whose
// two ends are equal.
struct ParticleRange {
    float min = 1;
    float max = 1;
    constexpr bool operator==(const ParticleRange&) const = default;
};

// A burst of particles, as data: what the particles look like when they are born and where they
// come from. Play() starts a burst; the renderer reads the settings, the play count and the play
// time and draws the particles itself, so nothing here moves a particle and a headless world can
// hold as many systems as it likes at no cost.
//
// Each Play emits burstCount particles at once, spread over a circle of shapeRadius in the object's
// own x-y plane and flying outwards; each particle draws its lifetime, speed and size from the
// ranges and one sprite of the texture sheet. The burst is over when the longest-lived particle it
// can have has died, startLifetime.max seconds after the play.
//
// Kept header-only, so that it joins the engine without a change to its build.
class ParticleSystem : public ComponentOf<ParticleSystem> {
public:
    // Colour of every particle at its birth, multiplied with its sprite.
    Color startColor = Color::White();
    // Seconds each particle lives.
    ParticleRange startLifetime{1, 1};
    // World units per second, outwards from the centre.
    ParticleRange startSpeed{1, 1};
    // Diameter in world units.
    ParticleRange startSize{0.1f, 0.1f};
    // World units per second squared, downwards.
    float gravity = 0;
    // Particles emitted by each play.
    int burstCount = 10;
    // Radius of the circle the particles start in, world units.
    float shapeRadius = 1;
    // Sprites of the texture sheet, one chosen per particle; with none, particles are plain discs.
    std::vector<std::string> textureSheetSprites;
    // Like SpriteRenderer::drawOrder: higher draws later, on top.
    int drawOrder = 0;

    // Starts a new burst now; a burst still in the air is replaced.
    void Play() {
        state_.playing = true;
        state_.startedAt = GetWorld().Time();
        ++state_.playCount;
    }
    // Ends the burst at once; its particles disappear.
    void Stop() { state_.playing = false; }

    // Whether a burst is in the air: played, not stopped, and not past its longest lifetime.
    bool IsPlaying() const { return state_.playing && SecondsSincePlay() < startLifetime.max; }
    // How many bursts this system has started; the renderer tells a new burst by it.
    int PlayCount() const { return state_.playCount; }
    // Game-clock time of the last play, or -1 if it never played.
    double PlayStartedAt() const { return state_.startedAt; }
    double SecondsSincePlay() const { return state_.startedAt < 0 ? 0 : GetWorld().Time() - state_.startedAt; }

private:
    // A copy (a pooled burst made from a template) starts without a burst of its own.
    struct PlayState {
        bool playing = false;
        double startedAt = -1;
        int playCount = 0;
        PlayState() = default;
        PlayState(const PlayState&) {}
        PlayState& operator=(const PlayState&) = delete;
    };
    PlayState state_;
};

}  // namespace engine
