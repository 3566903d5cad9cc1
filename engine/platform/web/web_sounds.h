#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/audio/sound_recipe.h"

namespace engine::platform {

// Makes the game's clips from its recipes into <directory>/<name>.wav, where the audio output
// reads them. The page downloads no sound files: the recipes are a few kilobytes of code, the
// clips several hundred kilobytes of samples.
//
// All of them at once hold up a frame for far too long (about 160 ms here), so the page makes
// them a few at a time: each Continue() makes clips until its time budget is spent (at least
// one), in the order the game gave them (the sounds heard first ahead).
class SoundSynthesis {
public:
    SoundSynthesis(std::string directory, std::vector<SoundRecipe> recipes);

    // Makes and writes clips for about `budgetMilliseconds`. False on a failure (with `error`);
    // Done() once every clip is written.
    bool Continue(double budgetMilliseconds, std::string& error);
    bool Done() const { return next_ == recipes_.size(); }
    std::size_t Written() const { return next_; }

private:
    std::string directory_;
    std::vector<SoundRecipe> recipes_;
    std::size_t next_ = 0;
    bool directoryMade_ = false;
    double longestMilliseconds_ = 0;
};

}  // namespace engine::platform
