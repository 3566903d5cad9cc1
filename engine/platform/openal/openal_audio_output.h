#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_output.h"

namespace engine {
class Log;
}

namespace engine::platform {

// Plays clips through OpenAL on the default sound device. A clip's samples are taken from the
// clip itself, or, when it carries only its name and length (as the game's sound bank does), from
// <sound folder>/<name>.wav the first time it plays; each clip becomes one OpenAL buffer, kept for
// the life of the output. Plays share a fixed set of voices: a new play takes a voice that is
// silent, or, when all are sounding, the one that started longest ago.
//
// A mixer parameter can be bound to the pitch of a mixer group: the pitch of each play through
// that group is then multiplied by the parameter's value at the moment of the play.
//
// Needs a sound device; Open() fails without one (a machine without sound plays silently).
// It cannot change a sound once it plays, nor play clips longer than memory allows.
class OpenAlAudioOutput : public AudioOutput {
public:
    static constexpr int voiceCount = 32;

    static std::unique_ptr<OpenAlAudioOutput> Open(std::string soundDirectory, Log& log, std::string& error);
    ~OpenAlAudioOutput() override;
    OpenAlAudioOutput(const OpenAlAudioOutput&) = delete;
    OpenAlAudioOutput& operator=(const OpenAlAudioOutput&) = delete;

    void Play(const std::shared_ptr<const AudioClip>& clip, float volume, float pitch, const AudioMixerGroup* group,
              double time) override;
    void BindGroupPitch(std::string group, std::string parameter);
    // Mutes through the listener's gain, so that sounds already playing fall silent too.
    void SetMuted(bool muted) override;

    // The pitch a play gets: its own times that of its group's bound parameter.
    float EffectivePitch(float pitch, const AudioMixerGroup* group) const;
    std::size_t BufferCount() const { return buffers_.size(); }
    std::size_t PlayCount() const { return plays_; }

private:
    OpenAlAudioOutput(std::string soundDirectory, Log& log) : soundDirectory_(std::move(soundDirectory)), log_(log) {}
    unsigned BufferFor(const AudioClip& clip);
    unsigned PickVoice();

    std::string soundDirectory_;
    Log& log_;
    // The OpenAL device and context, kept opaque so that the header needs no OpenAL.
    void* device_ = nullptr;
    void* context_ = nullptr;
    std::vector<unsigned> voices_;
    std::vector<std::size_t> voiceStarts_;
    std::size_t plays_ = 0;
    // Keyed by clip name; 0 marks a clip that could not be read, so it is not retried every play.
    std::map<std::string, unsigned, std::less<>> buffers_;
    std::map<std::string, std::string, std::less<>> groupPitch_;
};

}  // namespace engine::platform
