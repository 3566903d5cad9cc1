#pragma once
// Contract header: completed by the audio work.
#include <memory>
#include "engine/core/component.h"
namespace game {
class SimpleAudioEvent;
class AudioManager : public engine::ComponentOf<AudioManager> {
public:
    static AudioManager* Instance();
    void AudioOnSharkKilled(float timeToKill, bool clicked);
    void PlaySoundEffect(const std::shared_ptr<const SimpleAudioEvent>& audioEvent, float pitch);
};
}  // namespace game
