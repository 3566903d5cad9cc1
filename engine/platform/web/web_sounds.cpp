#include "engine/platform/web/web_sounds.h"

#include <string>

#include "engine/storage/atomic_file.h"
#include "tools/sound/sounds.h"
#include "tools/sound/wav.h"

namespace engine::platform {

bool WriteSynthesisedSounds(const std::string& directory, std::string& error) {
    if (!EnsureDirectory(directory)) {
        error = "cannot make " + directory;
        return false;
    }
    for (const synth::Clip& clip : synth::make_all_clips()) {
        const std::vector<std::uint8_t> bytes = synth::encode_wav(clip.samples);
        const std::string path = directory + "/" + clip.name + ".wav";
        if (!WriteFileAtomically(path, std::string(bytes.begin(), bytes.end()), &error)) return false;
    }
    return true;
}

}  // namespace engine::platform
