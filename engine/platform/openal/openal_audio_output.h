#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/platform/audio/clip_buffers.h"
#include "engine/platform/audio/group_pitch.h"
#include "engine/platform/audio/voice_choice.h"

namespace engine {
class Log;
}

namespace engine::platform {

// Plays clips through OpenAL on the default sound device. Each clip becomes one OpenAL buffer
// (ClipBuffers says where its samples come from). Plays share a fixed set of voices
// (VoiceChoice), and a play through a mixer group whose pitch is bound to a mixer parameter
// takes that parameter's value as a factor (GroupPitch).
//
// Needs a sound device; Open() fails without one (a machine without sound plays silently).
// It cannot change a sound once it plays, nor play clips longer than memory allows.
class OpenAlAudioOutput : public AudioOutput {
public:
    static constexpr int voiceCount = 32;

    static std::unique_ptr<OpenAlAudioOutput> Open(std::string soundDirectory, GroupPitch pitch, Log& log,
                                                   std::string& error);
    ~OpenAlAudioOutput() override;
    OpenAlAudioOutput(const OpenAlAudioOutput&) = delete;
    OpenAlAudioOutput& operator=(const OpenAlAudioOutput&) = delete;

    void Play(const std::shared_ptr<const AudioClip>& clip, float volume, float pitch, const AudioMixerGroup* group,
              double time) override;
    // Mutes through the listener's gain, so that sounds already playing fall silent too.
    void SetMuted(bool muted) override;

private:
    OpenAlAudioOutput(std::string soundDirectory, GroupPitch pitch, Log& log);

    // The OpenAL device and context, kept opaque so that the header needs no OpenAL.
    void* device_ = nullptr;
    void* context_ = nullptr;
    std::vector<unsigned> voices_;
    VoiceChoice choice_{voiceCount};
    ClipBuffers buffers_;
    GroupPitch pitch_;
};

}  // namespace engine::platform
