#pragma once

#include <functional>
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
    // Makes the device's buffer from a clip's samples; 0 when the device refuses them.
    using Make = std::function<unsigned(const WavSound& sound)>;

    ClipBuffers(std::string soundDirectory, Log& log, Make make);

    // The clip's buffer, 0 when it cannot be played (now or at all).
    unsigned For(const AudioClip& clip);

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

    std::string soundDirectory_;
    Log& log_;
    Make make_;
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace engine::platform
