// The page's sound maker: the game's clips made from their recipes on a thread of the page's own
// (web/sound-maker.js runs this module in a worker), so that making them holds up no frame; the
// longest clip alone takes longer than a frame lasts on a slow phone. The page writes the clips it
// is sent where its audio output reads them. Built as a module of its own, without the runtime of
// the game's program: these functions are all it exports.
#include <cstdint>
#include <vector>

#include "game/effects/sound_recipes.h"

namespace {

const std::vector<engine::SoundRecipe>& Recipes() {
    static const std::vector<engine::SoundRecipe> recipes = game::SoundRecipes();
    return recipes;
}

// The last clip made, until the next is asked for.
std::vector<std::uint8_t> made;

bool Known(int index) { return index >= 0 && static_cast<std::size_t>(index) < Recipes().size(); }

}  // namespace

extern "C" {

// How many clips there are, in the order they are best made (the sounds heard first ahead).
int chompstop_sound_count() { return static_cast<int>(Recipes().size()); }

// The clip's name (its file is <name>.wav), or null for an index out of range.
const char* chompstop_sound_name(int index) { return Known(index) ? Recipes()[index].name.c_str() : nullptr; }

// Makes one clip as a WAV file; its size in bytes (chompstop_sound_bytes holds them), or -1 for an
// index out of range.
int chompstop_sound_make(int index) {
    if (!Known(index)) return -1;
    made = Recipes()[index].makeWav();
    return static_cast<int>(made.size());
}

const std::uint8_t* chompstop_sound_bytes() { return made.data(); }

}  // extern "C"
