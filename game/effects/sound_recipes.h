#pragma once

#include <vector>

#include "engine/audio/sound_recipe.h"

namespace game {

// The game's clips as recipes of the synthesiser (tools/sound), for a platform that makes its
// sounds itself rather than reading the synthesised files: the sounds heard first (the menu's
// buttons and the card hand, then the punch of the round) come first.
std::vector<engine::SoundRecipe> SoundRecipes();

}  // namespace game
