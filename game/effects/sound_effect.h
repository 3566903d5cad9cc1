#pragma once

#include <memory>

#include "engine/core/component.h"

namespace engine {
class AudioSource;
}

namespace game {

class SimpleAudioEvent;

// Plays one audio event on the audio source of its own object, once at creation if asked to, and
// whenever an interface control or an animation calls PlaySoundEffect.
class SoundEffect : public engine::ComponentOf<SoundEffect> {
public:
    std::shared_ptr<const SimpleAudioEvent> soundEffect;
    bool playOnAwake = false;

    void PlaySoundEffect();

    engine::AudioSource* AudioSource() const { return audioSource; }

protected:
    void OnCreate() override;

private:
    // The source of the same object, taken at creation.
    engine::AudioSource* audioSource = nullptr;
};

}  // namespace game
