#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"

namespace engine {
class SpriteRenderer;
class World;
}  // namespace engine

namespace engine::platform {

// A sprite that plays as a sequence of pictures from the moment it appears, as an explosion.
struct Flipbook {
    std::string sprite;
    std::vector<std::string> frames;
    float secondsPerFrame = 0.06f;
};

// Which picture of its flipbook each sprite shows. A play starts when the sprite appears, that is
// when it was not drawn in the frame before, and holds the last picture once it has run through.
class FlipbookPlayer {
public:
    explicit FlipbookPlayer(std::vector<Flipbook> flipbooks);

    // Called once at the start of every drawn frame.
    void StartFrame() { ++frameCount_; }
    // The picture a sprite shows now: its own name when it has no flipbook.
    std::string_view PictureOf(const World& world, const SpriteRenderer& sprite);

private:
    struct Play {
        const SpriteRenderer* sprite;
        Handle<SpriteRenderer> alive;
        double start;
        std::uint64_t lastFrame;
    };

    std::vector<Flipbook> flipbooks_;
    // Plays of sprites that are gone are reused, so the list stops growing.
    std::vector<Play> plays_;
    std::uint64_t frameCount_ = 0;
};

}  // namespace engine::platform
