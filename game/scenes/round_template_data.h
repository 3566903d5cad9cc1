#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/math/color.h"
#include "engine/math/vector3.h"

namespace game {

class DataObject;

// What the round's templates and play-field buttons look like and how large they are to the
// touch, as game/scenes/layout/round_templates.json gives it (world units; a higher draw order
// draws on top). The wiring between them stays in code (round_templates.cpp, round_scene.cpp).
struct RoundTemplateData {
    struct Sprite {
        std::string sprite;
        engine::Vector2 size;
        int drawOrder = 0;
        int quarterTurns = 0;
    };
    struct Shark {
        // The picture at scale 1; the skin gives the picture itself.
        engine::Vector2 size;
        // The box a tap must hit, as fractions of the picture's length.
        engine::Vector2 body;
        // The box's depth along z, in world units.
        float depth = 1;
    };
    struct Missile : Sprite {
        float radius = 0;
    };
    struct Explosion : Sprite {
        float timeToLive = 0;
    };
    struct Button : Sprite {
        engine::Vector3 box;
    };
    // Each particle draws its lifetime, speed and size between these fractions of a burst's value
    // and the value itself.
    struct Spread {
        float lifetime = 1;
        float speed = 1;
        float size = 1;
    };
    struct Burst {
        std::string sprite;
        int count = 0;
        float lifetime = 0;
        float speed = 0;
        float size = 0;
        float radius = 0;
        std::optional<float> gravity;
        std::optional<engine::Color> color;
        int drawOrder = 0;
    };

    Shark shark;
    Missile missile;
    Explosion explosion;
    Sprite gun;
    Spread burstSpread;
    Burst tapBurst;
    Burst killBurst;
    Button gunButton;
    Button flashButton;

    // Reads the file's text; anything missing, malformed or unknown is a LayoutError naming the
    // file and the key.
    static RoundTemplateData Parse(const std::string& fileName, std::string_view json);
};

}  // namespace game
