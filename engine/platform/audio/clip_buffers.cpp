#include "engine/platform/audio/clip_buffers.h"

#include <algorithm>
#include <optional>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"

namespace engine::platform {

ClipBuffers::ClipBuffers(std::string soundDirectory, Log& log, Make make)
    : soundDirectory_(std::move(soundDirectory)), log_(log), make_(std::move(make)) {}

unsigned ClipBuffers::For(const AudioClip& clip) {
    auto known = entries_.find(clip.name);
    if (known != entries_.end() && !known->second.waiting) return known->second.buffer;
    WavSound sound;
    if (!clip.samples.empty()) {
        sound.sampleRate = clip.sampleRate;
        sound.samples = clip.samples;
    } else {
        const std::string path = soundDirectory_ + "/" + clip.name + ".wav";
        const std::optional<std::string> file = ReadWholeFile(path);
        if (!file) {
            if (known == entries_.end()) {
                log_.Warning("Sound \"" + clip.name + "\" is not in " + path + " yet; it is looked for again when it plays");
                entries_.emplace(clip.name, Entry{0, true});
            }
            return 0;
        }
        std::string error;
        if (!ReadWav(std::vector<std::uint8_t>(file->begin(), file->end()), sound, error)) {
            log_.Error("Sound \"" + clip.name + "\" cannot be played: " + path + ": " + error);
            entries_[clip.name] = Entry{0, false};
            return 0;
        }
    }
    const unsigned buffer = make_(sound);
    if (!buffer) log_.Error("Sound \"" + clip.name + "\" is refused by the sound device");
    entries_[clip.name] = Entry{buffer, false};
    return buffer;
}

std::size_t ClipBuffers::Count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& entry) { return entry.second.buffer != 0; }));
}

}  // namespace engine::platform
