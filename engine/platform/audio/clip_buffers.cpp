/*
 * Turns a clip into a device buffer once and remembers the outcome by clip name. Known answers for
 * settled clips, Read fetches samples from the clip or its file for the rest, and Keep records
 * what the device returned. A stored 0 is a lasting failure, while a waiting entry leads back to
 * Read.
 */
#include "engine/platform/audio/clip_buffers.h"

#include <algorithm>
#include <optional>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"

namespace engine::platform {

const unsigned* ClipBuffers::Known(const AudioClip& clip) const {
    auto known = entries_.find(clip.name);
    return known == entries_.end() || known->second.waiting ? nullptr : &known->second.buffer;
}

bool ClipBuffers::Read(const AudioClip& clip, WavSound& sound) {
    if (!clip.samples.empty()) {
        sound.sampleRate = clip.sampleRate;
        sound.samples = clip.samples;
        return true;
    }
    const std::string path = soundDirectory_ + "/" + clip.name + ".wav";
    const std::optional<std::string> file = ReadWholeFile(path);
    if (!file) {
        // emplace leaves an existing entry alone and reports false, so only the first miss is
        // logged.
        if (entries_.emplace(clip.name, Entry{0, true}).second)
            log_.Warning("Sound \"" + clip.name + "\" is not in " + path + " yet; it is looked for again when it plays");
        return false;
    }
    std::string error;
    if (!ReadWav(std::vector<std::uint8_t>(file->begin(), file->end()), sound, error)) {
        log_.Error("Sound \"" + clip.name + "\" cannot be played: " + path + ": " + error);
        // Overwrites a waiting entry too. Known then returns a pointer to 0 rather than nullptr,
        // which stops For before it reads again.
        entries_[clip.name] = Entry{0, false};
        return false;
    }
    return true;
}

unsigned ClipBuffers::Keep(const AudioClip& clip, unsigned buffer) {
    if (!buffer) log_.Error("Sound \"" + clip.name + "\" is refused by the sound device");
    entries_[clip.name] = Entry{buffer, false};
    return buffer;
}

std::size_t ClipBuffers::Count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& entry) { return entry.second.buffer != 0; }));
}

}  // namespace engine::platform
