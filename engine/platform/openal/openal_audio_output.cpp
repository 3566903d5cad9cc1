/*
 * Plays sounds on a fixed pool of OpenAL sources. Open acquires the device, context and sources in
 * that order, and the destructor gives them back in reverse. Play works out the pitch, gets the
 * clip's buffer through MakeBuffer, then takes a voice picked by choice_ and restarts it with the
 * new sound.
 */
#include "engine/platform/openal/openal_audio_output.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/audio/audio_clip.h"

namespace engine::platform {

namespace {

ALCdevice* DeviceOf(void* device) { return static_cast<ALCdevice*>(device); }
ALCcontext* ContextOf(void* context) { return static_cast<ALCcontext*>(context); }

// One OpenAL buffer of a clip's samples; 0 when OpenAL refuses them.
unsigned MakeBuffer(const WavSound& sound) {
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // OpenAL wants the size in bytes, so 1000 mono 16-bit samples are passed as 2000.
    alBufferData(buffer, AL_FORMAT_MONO16, sound.samples.data(),
                 static_cast<ALsizei>(sound.samples.size() * sizeof(std::int16_t)), sound.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

}  // namespace

OpenAlAudioOutput::OpenAlAudioOutput(std::string soundDirectory, GroupPitch pitch, Log& log)
    : buffers_(std::move(soundDirectory), log), pitch_(std::move(pitch)) {}

// Each early return destroys the half-built output, whose destructor copes with a missing device,
// context or voices.
std::unique_ptr<OpenAlAudioOutput> OpenAlAudioOutput::Open(std::string soundDirectory, GroupPitch pitch, Log& log,
                                                           std::string& error) {
    std::unique_ptr<OpenAlAudioOutput> output(new OpenAlAudioOutput(std::move(soundDirectory), std::move(pitch), log));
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
        // The sources were not generated, so the list is emptied to keep the destructor from
        // deleting names that do not exist.
        output->voices_.clear();
        error = "the sound device gives no voices";
        return nullptr;
    }
    alListenerf(AL_GAIN, 1);
    return output;
}

// The order matters: OpenAL refuses to delete a buffer still attached to a source, so sources go
// first. The context is released before it is destroyed, and the device closes last.
OpenAlAudioOutput::~OpenAlAudioOutput() {
    if (context_) {
        if (!voices_.empty()) {
            alSourceStopv(static_cast<ALsizei>(voices_.size()), voices_.data());
            alDeleteSources(static_cast<ALsizei>(voices_.size()), voices_.data());
        }
        buffers_.ForEachBuffer([](unsigned buffer) { alDeleteBuffers(1, &buffer); });
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(ContextOf(context_));
    }
    if (device_) alcCloseDevice(DeviceOf(device_));
}

void OpenAlAudioOutput::SetMuted(bool muted) {
    AudioOutput::SetMuted(muted);
    alListenerf(AL_GAIN, muted ? 0.0f : 1.0f);
}

void OpenAlAudioOutput::Play(const std::shared_ptr<const AudioClip>& clip, float volume, float pitch,
                             const AudioMixerGroup* group, double time) {
    (void)time;
    if (!clip || voices_.empty()) return;
    const float effectivePitch = pitch_.Apply(pitch, group);
    // OpenAL plays only at a pitch above 0; a pitch of 0 or below is silence.
    if (!(effectivePitch > 0) || !(volume > 0)) return;
    // The buffer is fetched before a voice is chosen, so a clip without one cuts off no other
    // sound.
    const ALuint buffer = buffers_.For(*clip, MakeBuffer);
    if (!buffer) return;
    const std::size_t voice = choice_.Pick([this](std::size_t index) {
        ALint state = AL_STOPPED;
        alGetSourcei(voices_[index], AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    });
    const ALuint source = voices_[voice];
    // OpenAL refuses a new buffer on a source that is playing, and the picked voice may still be,
    // so it is stopped first.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(source, AL_PITCH, effectivePitch);
    alSourcef(source, AL_GAIN, volume);
    alSourcePlay(source);
    choice_.Started(voice);
}

}  // namespace engine::platform
