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

// All clips in a fixed order. Peaks are set per kind so that the punch is the loudest sound.
std::vector<Clip> make_all_clips();

}  // namespace synth
