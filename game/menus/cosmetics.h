#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/math/color.h"

namespace game::cosmetics {

// The shark skins in unlock order. The name is also the name of the skin's shark template, of its
// picture ("shark/<name>") and the key of its kill-burst colour; the burst is the skin's base colour.
struct Skin {
    const char* name;
    engine::Color burstColor;
    // Earned by the pump card, not by levels; the carousel leaves it out.
    bool earnedByCard = false;
};

inline constexpr std::array<Skin, 8> Skins = {{
    {"OGShark", engine::Color::FromBytes(186, 222, 238, 255)},
    {"CyanShark", engine::Color::FromBytes(173, 255, 255, 255)},
    {"RedShark", engine::Color::FromBytes(235, 17, 19, 255)},
    {"GreenShark", engine::Color::FromBytes(177, 255, 179, 255)},
    {"WhiteShark", engine::Color::FromBytes(255, 255, 255, 255)},
    {"GoldShark", engine::Color::FromBytes(255, 238, 38, 255)},
    {"AntiShark", engine::Color::FromBytes(85, 14, 10, 255)},
    {"PumpShark", engine::Color::FromBytes(255, 108, 0, 255), true},
}};

// The backgrounds in unlock order; each names its picture.
inline constexpr std::array<const char*, 4> Backgrounds = {"Default", "Dawn", "UpsideDown", "BloodMoon"};

constexpr std::array<const char*, Skins.size()> SkinNames() {
    std::array<const char*, Skins.size()> names{};
    for (std::size_t index = 0; index < Skins.size(); ++index) names[index] = Skins[index].name;
    return names;
}

// The skins that levels unlock, in order (the carousel's list).
inline std::vector<std::string> LevelSkinNames() {
    std::vector<std::string> names;
    for (const Skin& skin : Skins)
        if (!skin.earnedByCard) names.emplace_back(skin.name);
    return names;
}

}  // namespace game::cosmetics
