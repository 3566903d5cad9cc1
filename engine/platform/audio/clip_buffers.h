#pragma once

#include <map>
#include <string>

#include "engine/platform/audio/wav_reader.h"

namespace engine {
class Log;
struct AudioClip;
}  // namespace engine

namespace engine::platform {

// A sound device's buffers for the clips, by clip name, each made once and kept for the life of
// the output. A clip's samples are taken from the clip itself, or, when it carries only its name
// and length (as the game's sound bank does), from <sound folder>/<name>.wav the first time it
// plays.
//
// A clip whose file cannot be read, or whose samples the device refuses, is logged and not tried
// again. A clip whose file is not there is tried again at its next play (logged once): the page
// writes its clips a few a frame, and a play may come before its clip is written.
class ClipBuffers {
public:
    ClipBuffers(std::string soundDirectory, Log& log) : soundDirectory_(std::move(soundDirectory)), log_(log) {}

    // The clip's buffer, 0 when it cannot be played (now or at all). `make(const WavSound&)`
    // makes the device's buffer from the clip's samples the first time, 0 when the device
    // refuses them.
    template <typename Make>
    unsigned For(const AudioClip& clip, Make make) {
        if (const unsigned* known = Known(clip)) return *known;
        WavSound sound;
        if (!Read(clip, sound)) return 0;
        return Keep(clip, make(sound));
    }

    // Every buffer made, for the device to free.
    template <typename Visit>
    void ForEachBuffer(Visit visit) const {
        for (const auto& [name, entry] : entries_)
            if (entry.buffer) visit(entry.buffer);
    }
    // Clips with a buffer.
    std::size_t Count() const;

private:
    struct Entry {
        unsigned buffer = 0;
        // No file yet: tried again at the next play.
        bool waiting = false;
    };

    // The buffer of a clip already settled, 0 for one that cannot be played; nullptr for a clip
    // still to be read.
    const unsigned* Known(const AudioClip& clip) const;
    // The clip's samples; false (logged) when there are none to play now.
    bool Read(const AudioClip& clip, WavSound& sound);
    unsigned Keep(const AudioClip& clip, unsigned buffer);

    std::string soundDirectory_;
    Log& log_;
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace engine::platform
