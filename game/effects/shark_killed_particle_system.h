#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/math/color.h"
#include "game/effects/particle_burst.h"
#include "game/menus/cosmetics.h"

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
    std::map<std::string, engine::Color, std::less<>> SharkColor = DefaultColors();
protected:
    void OnCreate() override;

private:
    static std::map<std::string, engine::Color, std::less<>> DefaultColors() {
        std::map<std::string, engine::Color, std::less<>> colors;
        for (const cosmetics::Skin& skin : cosmetics::Skins()) colors.emplace(skin.name, skin.burstColor);
        return colors;
    }
};

}  // namespace game
