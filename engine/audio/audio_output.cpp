/*
 * Counts each play and keeps the latest ones in a queue that drops its oldest entries beyond the
 * limit.
 */
#include "engine/audio/audio_output.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"

namespace engine {

void RecordingAudioOutput::Play(const std::shared_ptr<const AudioClip>& clip, float volume, float pitch,
                                const AudioMixerGroup* group, double time) {
    ++total_;
    // With a limit of 0, plays are still counted but not stored.
    if (kept_ == 0) return;
    plays_.push_back({clip ? clip->name : std::string(), volume, pitch, group ? group->name : std::string(), time});
    while (plays_.size() > kept_) plays_.pop_front();
}

}  // namespace engine
