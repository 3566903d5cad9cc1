#include "engine/platform/openal/openal_audio_output.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "engine/platform/openal/wav_reader.h"

namespace engine::platform {

namespace {

ALCdevice* DeviceOf(void* device) { return static_cast<ALCdevice*>(device); }
ALCcontext* ContextOf(void* context) { return static_cast<ALCcontext*>(context); }

}  // namespace

std::unique_ptr<OpenAlAudioOutput> OpenAlAudioOutput::Open(std::string soundDirectory, Log& log, std::string& error) {
    std::unique_ptr<OpenAlAudioOutput> output(new OpenAlAudioOutput(std::move(soundDirectory), log));
    output->device_ = alcOpenDevice(nullptr);
    if (!output->device_) {
        error = "no sound device";
        return nullptr;
    }
    output->context_ = alcCreateContext(DeviceOf(output->device_), nullptr);
    if (!output->context_ || !alcMakeContextCurrent(ContextOf(output->context_))) {
        error = "the sound device gives no context";
        return nullptr;
    }
    output->voices_.resize(voiceCount);
    alGenSources(voiceCount, output->voices_.data());
    if (alGetError() != AL_NO_ERROR) {
        output->voices_.clear();
        error = "the sound device gives no voices";
        return nullptr;
    }
    output->voiceStarts_.assign(voiceCount, 0);
    alListenerf(AL_GAIN, 1);
    return output;
}

OpenAlAudioOutput::~OpenAlAudioOutput() {
    if (context_) {
        if (!voices_.empty()) {
            alSourceStopv(static_cast<ALsizei>(voices_.size()), voices_.data());
            alDeleteSources(static_cast<ALsizei>(voices_.size()), voices_.data());
        }
        for (const auto& [name, buffer] : buffers_)
            if (buffer) alDeleteBuffers(1, &buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(ContextOf(context_));
    }
    if (device_) alcCloseDevice(DeviceOf(device_));
}

void OpenAlAudioOutput::SetMuted(bool muted) {
    AudioOutput::SetMuted(muted);
    alListenerf(AL_GAIN, muted ? 0.0f : 1.0f);
}

void OpenAlAudioOutput::BindGroupPitch(std::string group, std::string parameter) {
    groupPitch_[std::move(group)] = std::move(parameter);
}

float OpenAlAudioOutput::EffectivePitch(float pitch, const AudioMixerGroup* group) const {
    if (!group || !group->mixer) return pitch;
    auto bound = groupPitch_.find(group->name);
    if (bound == groupPitch_.end()) return pitch;
    float factor = 1;
    if (group->mixer->GetFloat(bound->second, factor)) pitch *= factor;
    return pitch;
}

unsigned OpenAlAudioOutput::BufferFor(const AudioClip& clip) {
    if (auto known = buffers_.find(clip.name); known != buffers_.end()) return known->second;
    WavSound sound;
    std::string error;
    if (!clip.samples.empty()) {
        sound.sampleRate = clip.sampleRate;
        sound.samples = clip.samples;
    } else if (!ReadWavFile(soundDirectory_ + "/" + clip.name + ".wav", sound, error)) {
        log_.Error("Sound \"" + clip.name + "\" cannot be played: " + error);
        buffers_.emplace(clip.name, 0u);
        return 0;
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, sound.samples.data(),
                 static_cast<ALsizei>(sound.samples.size() * sizeof(std::int16_t)), sound.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        log_.Error("Sound \"" + clip.name + "\" is refused by the sound device");
        buffer = 0;
    }
    buffers_.emplace(clip.name, buffer);
    return buffer;
}

unsigned OpenAlAudioOutput::PickVoice() {
    std::size_t oldest = 0;
    for (std::size_t index = 0; index < voices_.size(); ++index) {
        ALint state = AL_STOPPED;
        alGetSourcei(voices_[index], AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) return static_cast<unsigned>(index);
        if (voiceStarts_[index] < voiceStarts_[oldest]) oldest = index;
    }
    return static_cast<unsigned>(oldest);
}

void OpenAlAudioOutput::Play(const std::shared_ptr<const AudioClip>& clip, float volume, float pitch,
                             const AudioMixerGroup* group, double time) {
    (void)time;
    if (!clip || voices_.empty()) return;
    const float effectivePitch = EffectivePitch(pitch, group);
    // OpenAL plays only at a pitch above 0; a pitch of 0 or below is silence.
    if (!(effectivePitch > 0) || !(volume > 0)) return;
    const ALuint buffer = BufferFor(*clip);
    if (!buffer) return;
    const unsigned voice = PickVoice();
    const ALuint source = voices_[voice];
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(source, AL_PITCH, effectivePitch);
    alSourcef(source, AL_GAIN, volume);
    alSourcePlay(source);
    voiceStarts_[voice] = ++plays_;
}

}  // namespace engine::platform
