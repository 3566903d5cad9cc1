#include "game/effects/simple_audio_event.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"

namespace game {

int SimpleAudioEvent::Play(engine::AudioSource& source) const {
    engine::World& world = source.GetWorld();
    // Set first, so that a reused source never keeps the group of the event it played before.
    source.outputGroup = Mixer.get();
    if (Clips.empty()) {
        world.GetLog().Error("Audio event without clips was played");
        return -1;
    }
    engine::Random& random = world.GetRandom();
    // The draws come in the order clip, pitch, volume, so a seed gives the same sounds every run.
    const int index = random.Range(0, static_cast<int>(Clips.size()));
    source.clip = Clips[static_cast<std::size_t>(index)];
    source.pitch = random.Range(pitch.minValue, pitch.maxValue);
    source.volume = random.Range(volume.minValue, volume.maxValue);
    source.Play();
    return index;
}

}  // namespace game
