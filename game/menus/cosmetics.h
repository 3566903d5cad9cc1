#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"

namespace game::cosmetics {

// The shark skins in unlock order, as game/scenes/layout/cosmetics.json lists them. The name is also
// the name of the skin's shark template, of its picture ("shark/<name>") and the key of its
// kill-burst colour; the burst is the skin's base colour.
struct Skin {
    std::string name;
    engine::Color burstColor;
    // Earned by the pump card, not by levels; the carousel leaves it out.
    bool earnedByCard = false;
};

struct Catalogue {
    std::vector<Skin> skins;
    std::vector<std::string> skinNames;
    std::vector<std::string> backgrounds;

    // Reads a cosmetics file's text; anything missing, malformed or unknown is a LayoutError
    // naming the file and the key.
    static Catalogue Parse(const std::string& fileName, std::string_view json);
};

// The lists are read from the build's embedded file at their first use and never change after; a
// fault in the file is a LayoutError naming it and the key, found by the tests.
const std::vector<Skin>& Skins();
const std::vector<std::string>& SkinNames();
// The skins that levels unlock, in order (the carousel's list).
std::vector<std::string> LevelSkinNames();
// The backgrounds in unlock order; each names its picture.
const std::vector<std::string>& Backgrounds();

}  // namespace game::cosmetics
