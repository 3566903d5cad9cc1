#pragma once

#include <cstddef>
#include <vector>

namespace engine::platform {

// Which of a fixed set of voices a new play takes: the first that is silent, or, when all are
// sounding, the one that started longest ago.
class VoiceChoice {
public:
    explicit VoiceChoice(std::size_t voices) : starts_(voices, 0) {}

    // `sounding(voice)` tells whether a voice still plays.
    template <typename Sounding>
    std::size_t Pick(Sounding sounding) const {
        std::size_t oldest = 0;
        for (std::size_t voice = 0; voice < starts_.size(); ++voice) {
            if (!sounding(voice)) return voice;
            if (starts_[voice] < starts_[oldest]) oldest = voice;
        }
        return oldest;
    }
    void Started(std::size_t voice) { starts_[voice] = ++plays_; }

    std::size_t Voices() const { return starts_.size(); }
    std::size_t Plays() const { return plays_; }

private:
    // The play count at each voice's latest start.
    std::vector<std::size_t> starts_;
    std::size_t plays_ = 0;
};

}  // namespace engine::platform
