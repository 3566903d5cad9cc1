#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "game/effects/ranged_float.h"

namespace engine {
class AudioSource;
}

namespace game {

// The description of one sound, a data asset that many components share through a
// std::shared_ptr: interchangeable clips, a volume range, a pitch range and an optional mixer group.
// Every play picks a clip, a pitch and a volume at random so that repeated sounds vary.
class SimpleAudioEvent {
public:
    // Edited within these bounds by the authoring tools.
    static constexpr MinMaxRangeAttribute pitchRange{0, 2};

    // A name for log lines and tools; it does not change the sound.
    std::string name;
    std::vector<std::shared_ptr<const engine::AudioClip>> Clips;
    RangedFloat volume{1, 1};
    RangedFloat pitch{1, 1};
    // The group the source is routed to; empty routes to the default output. The pointer shares
    // ownership of the mixer that owns the group, so a group can never outlive its mixer.
    std::shared_ptr<engine::AudioMixerGroup> Mixer;

    // Plays the event on `source` (which the caller owns) and returns the index in Clips of the
    // clip that was chosen. An event without clips plays nothing, writes an error line and
    // returns -1.
    int Play(engine::AudioSource& source) const;
};

}  // namespace game
