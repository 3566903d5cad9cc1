// The game's sound recipes. Each clip is a pure function of its recipe and fixed seed.
#pragma once

#include <string>
#include <vector>

#include "dsp.h"

namespace synth {

struct Clip {
    std::string name;  // file name without ".wav"
    Signal samples;    // in [-1, 1]
};

// How to make one clip, so that a caller can make the clips one at a time (the browser page
// spreads them over frames).
struct Recipe {
    std::string name;
    Signal (*make)(int variant);
    int variant;
};

// Every clip's recipe, in the fixed order of make_all_clips.
std::vector<Recipe> all_recipes();
Clip make_clip(const Recipe& recipe);

// All clips in a fixed order. Peaks are set per kind so that the punch is the loudest sound.
std::vector<Clip> make_all_clips();

}  // namespace synth
