#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/math/color.h"
#include "game/effects/particle_burst.h"

namespace game {

// The burst where a tap kills a shark, in the base colour of the chosen shark skin. Each pooled copy
// reads "ActiveShark" once, when its pool makes it; it plays each time it is handed out and goes back
// to its pool when its longest-lived particle has died.
//
// Scene: a template whose object also carries an engine::ParticleSystem; its start colour is kept
// for a skin missing from SharkColor. ParticleManager hands the copies out. Looks up no partners.
class SharkKilledParticleSystem : public engine::ComponentOf<SharkKilledParticleSystem, ParticleBurst> {
public:
    // Burst colour per skin name.
    std::map<std::string, engine::Color, std::less<>> SharkColor = {
        {"OGShark", engine::Color::FromBytes(186, 222, 238, 255)},
        {"CyanShark", engine::Color::FromBytes(173, 255, 255, 255)},
        {"RedShark", engine::Color::FromBytes(235, 17, 19, 255)},
        {"GreenShark", engine::Color::FromBytes(177, 255, 179, 255)},
        {"WhiteShark", engine::Color::FromBytes(255, 255, 255, 255)},
        {"GoldShark", engine::Color::FromBytes(255, 238, 38, 255)},
        {"AntiShark", engine::Color::FromBytes(85, 14, 10, 255)},
        {"PumpShark", engine::Color::FromBytes(255, 108, 0, 255)},
    };
protected:
    void OnCreate() override;
};

}  // namespace game
