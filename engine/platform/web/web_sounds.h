#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/sound/sounds.h"

namespace engine::platform {

// Synthesises the game's clips (the recipes of tools/sound) into <directory>/<name>.wav, where
// the audio output reads them. The page downloads no sound files: the recipes are a few
// kilobytes of code, the clips several hundred kilobytes of samples.
//
// All of them at once hold up a frame for far too long (about 160 ms here), so the page makes
// them a few at a time: each Continue() makes clips until its time budget is spent (at least
// one), the menu's sounds first, then those of the round.
class SoundSynthesis {
public:
    explicit SoundSynthesis(std::string directory);

    // Makes and writes clips for about `budgetMilliseconds`. False on a failure (with `error`);
    // Done() once every clip is written.
    bool Continue(double budgetMilliseconds, std::string& error);
    bool Done() const { return next_ == recipes_.size(); }
    std::size_t Written() const { return next_; }

private:
    std::string directory_;
    std::vector<synth::Recipe> recipes_;
    std::size_t next_ = 0;
    bool directoryMade_ = false;
    double longestMilliseconds_ = 0;
};

}  // namespace engine::platform
