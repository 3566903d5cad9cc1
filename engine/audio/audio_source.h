#pragma once

#include <memory>

#include "engine/core/component.h"

namespace engine {

struct AudioClip;
struct AudioMixerGroup;

// Plays a clip with a volume and a pitch through an output group.
class AudioSource : public ComponentOf<AudioSource> {
public:
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    AudioMixerGroup* outputGroup = nullptr;

    void Play();
    // Whether the last clip started is still sounding (its length stretched by the pitch).
    bool IsPlaying() const;

private:
    double playStarted_ = -1;
    double playLength_ = 0;
};

}  // namespace engine
