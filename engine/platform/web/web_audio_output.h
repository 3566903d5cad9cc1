#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_output.h"
#include "engine/platform/audio/clip_buffers.h"
#include "engine/platform/audio/group_pitch.h"
#include "engine/platform/audio/voice_choice.h"

namespace engine {
class Log;
}

namespace engine::platform {

// Plays clips through the page's Web Audio context. Each clip becomes one audio buffer
// (ClipBuffers says where its samples come from). Plays share a fixed set of voices
// (VoiceChoice), each a gain into a master gain; a play through a mixer group whose pitch is
// bound to a mixer parameter takes that parameter's value as a factor (GroupPitch).
//
// The page has one such output at a time. Browsers keep a context silent until the player's
// first gesture and may suspend it again (a call, a tab switch): Resume() is called from the
// page's gestures and when it shows again.
class WebAudioOutput : public AudioOutput {
public:
    static constexpr int voiceCount = 32;

    // Fails where the browser has no Web Audio or the page's output is already open.
    static std::unique_ptr<WebAudioOutput> Open(std::string soundDirectory, GroupPitch pitch, Log& log,
                                                std::string& error);
    ~WebAudioOutput() override;
    WebAudioOutput(const WebAudioOutput&) = delete;
    WebAudioOutput& operator=(const WebAudioOutput&) = delete;

    void Play(const std::shared_ptr<const AudioClip>& clip, float volume, float pitch, const AudioMixerGroup* group,
              double time) override;
    // Mutes through the master gain, so that sounds already playing fall silent too.
    void SetMuted(bool muted) override;

    // Starts the page's audio context again when it is not running (nothing without one).
    static void Resume();
    // Stops the context while the page is hidden: a running one keeps the phone's audio awake
    // (and its battery draining) with nothing to hear.
    static void Suspend();

private:
    WebAudioOutput(std::string soundDirectory, GroupPitch pitch, Log& log);

    VoiceChoice choice_{voiceCount};
    ClipBuffers buffers_;
    GroupPitch pitch_;
};

}  // namespace engine::platform
