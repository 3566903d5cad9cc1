/*
 * Turns the synthesiser's recipes into named sounds that are rendered on demand, sorted so that
 * names with a listed stem come first.
 */
#include "game/effects/sound_recipes.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/stable_order.h"
#include "tools/sound/sounds.h"
#include "tools/sound/wav.h"

namespace game {

namespace {

// The position is the rank: a name starting with "click" gets 0, one starting with "punch" 3.
constexpr std::array<std::string_view, 5> firstStems = {"click", "whoosh", "card", "punch", "quick_kill"};

std::size_t Rank(const synth::Recipe& recipe) {
    for (std::size_t rank = 0; rank < firstStems.size(); ++rank)
        if (std::string_view(recipe.name).starts_with(firstStems[rank])) return rank;
    // A name matching no stem gets 5, behind every listed one.
    return firstStems.size();
}

}  // namespace

std::vector<engine::SoundRecipe> SoundRecipes() {
    std::vector<synth::Recipe> recipes = synth::all_recipes();
    std::vector<std::int64_t> ranks;
    for (const synth::Recipe& recipe : recipes) ranks.push_back(static_cast<std::int64_t>(Rank(recipe)));
    std::vector<engine::SoundRecipe> sounds;
    sounds.reserve(recipes.size());
    for (std::size_t index : engine::StableOrder(ranks)) {
        const synth::Recipe& recipe = recipes[index];
        // The recipe is captured by copy, because the local list is gone by the time the callback
        // runs.
        sounds.push_back({recipe.name, [recipe] { return synth::encode_wav(synth::make_clip(recipe).samples); }});
    }
    return sounds;
}

}  // namespace game
