#pragma once
// Contract header: completed by the audio work.
#include <memory>
namespace engine { class AudioSource; }
namespace game {
class SimpleAudioEvent {
public:
    void Play(engine::AudioSource& source) const;
};
}  // namespace game
