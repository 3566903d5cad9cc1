/*
 * Hands a clip to the world's audio output and works out from the world's clock whether it still
 * sounds.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_output.h"
#include "engine/core/world.h"

namespace engine {

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) return;
    World& world = GetWorld();
    playStarted_ = world.Time();
    // A 3 s clip at pitch 2 lasts 1.5 s; without a clip or a positive pitch the length is 0, so
    // IsPlaying is false at once.
    playLength_ = clip && pitch > 0 ? clip->lengthSeconds / pitch : 0;
    world.Audio().Play(clip, volume, pitch, outputGroup, playStarted_);
}

bool AudioSource::IsPlaying() const {
    if (playStarted_ < 0 || !IsActiveAndEnabled()) return false;
    return GetWorld().Time() < playStarted_ + playLength_;
}

}  // namespace engine
