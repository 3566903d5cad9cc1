#include "engine/platform/web/web_audio_output.h"

#include <emscripten.h>

#include "engine/audio/audio_clip.h"

namespace engine::platform {

namespace {

// The page's state lives in web_audio.pre.js. The names of the browser's own objects and
// properties are kept by every optimiser; ours are only ever variables.

// 1 when the context and its voices are made; 0 without Web Audio or with an output already open.
EM_JS(int, chompstop_audio_open, (int voices), {
    if (chompstopAudio) return 0;
    var Context = window.AudioContext || window['webkitAudioContext'];
    if (!Context) return 0;
    try {
        chompstopAudio = new Context();
    } catch (error) {
        return 0;
    }
    chompstopAudioMaster = chompstopAudio.createGain();
    chompstopAudioMaster.connect(chompstopAudio.destination);
    for (var voice = 0; voice < voices; ++voice) {
        var gain = chompstopAudio.createGain();
        gain.connect(chompstopAudioMaster);
        chompstopAudioVoiceGains.push(gain);
        chompstopAudioSources.push(null);
    }
    return 1;
});

EM_JS(void, chompstop_audio_close, (), {
    if (!chompstopAudio) return;
    chompstopAudioSources.forEach(function(source) { if (source) source.onended = null; });
    var closed = chompstopAudio.close();
    if (closed) closed.catch(function() {});
    chompstopAudio = chompstopAudioMaster = null;
    chompstopAudioBuffers = [null];
    chompstopAudioVoiceGains = [];
    chompstopAudioSources = [];
});

// A buffer of 16-bit samples, by number; 0 when the browser refuses them (an empty clip, a rate
// it cannot play).
EM_JS(int, chompstop_audio_buffer, (const short* samples, int count, int sampleRate), {
    var buffer;
    try {
        buffer = chompstopAudio.createBuffer(1, count, sampleRate);
    } catch (error) {
        return 0;
    }
    var data = buffer.getChannelData(0);
    var first = samples >> 1;
    for (var index = 0; index < count; ++index) data[index] = HEAP16[first + index] / 32768;
    chompstopAudioBuffers.push(buffer);
    return chompstopAudioBuffers.length - 1;
});

EM_JS(int, chompstop_audio_sounding, (int voice), { return chompstopAudioSources[voice] ? 1 : 0; });

// What the voice played is stopped; a source plays once, so each play has a new one.
EM_JS(void, chompstop_audio_play, (int voice, int buffer, float rate, float volume), {
    var playing = chompstopAudioSources[voice];
    if (playing) {
        playing.onended = null;
        playing.stop();
    }
    var source = chompstopAudio.createBufferSource();
    source.buffer = chompstopAudioBuffers[buffer];
    source.playbackRate.value = rate;
    chompstopAudioVoiceGains[voice].gain.value = volume;
    source.connect(chompstopAudioVoiceGains[voice]);
    source.onended = function() {
        if (chompstopAudioSources[voice] === source) chompstopAudioSources[voice] = null;
    };
    chompstopAudioSources[voice] = source;
    source.start();
});

EM_JS(void, chompstop_audio_mute, (int muted), {
    if (chompstopAudioMaster) chompstopAudioMaster.gain.value = muted ? 0 : 1;
});

EM_JS(void, chompstop_audio_resume, (), {
    if (!chompstopAudio || chompstopAudio.state === "running" || chompstopAudio.state === "closed") return;
    var resumed = chompstopAudio.resume();
    if (resumed) resumed.catch(function() {});
});

EM_JS(void, chompstop_audio_suspend, (), {
    if (!chompstopAudio || chompstopAudio.state !== "running") return;
    var suspended = chompstopAudio.suspend();
    if (suspended) suspended.catch(function() {});
});

unsigned MakeBuffer(const WavSound& sound) {
    return static_cast<unsigned>(
        chompstop_audio_buffer(sound.samples.data(), static_cast<int>(sound.samples.size()), sound.sampleRate));
}

}  // namespace

WebAudioOutput::WebAudioOutput(std::string soundDirectory, GroupPitch pitch, Log& log)
    : buffers_(std::move(soundDirectory), log), pitch_(std::move(pitch)) {}

std::unique_ptr<WebAudioOutput> WebAudioOutput::Open(std::string soundDirectory, GroupPitch pitch, Log& log,
                                                     std::string& error) {
    if (!chompstop_audio_open(voiceCount)) {
        error = "the browser gives no Web Audio context";
        return nullptr;
    }
    return std::unique_ptr<WebAudioOutput>(new WebAudioOutput(std::move(soundDirectory), std::move(pitch), log));
}

WebAudioOutput::~WebAudioOutput() { chompstop_audio_close(); }

void WebAudioOutput::SetMuted(bool muted) {
    AudioOutput::SetMuted(muted);
    chompstop_audio_mute(muted);
}

void WebAudioOutput::Resume() { chompstop_audio_resume(); }

void WebAudioOutput::Suspend() { chompstop_audio_suspend(); }

void WebAudioOutput::Play(const std::shared_ptr<const AudioClip>& clip, float volume, float pitch,
                          const AudioMixerGroup* group, double time) {
    (void)time;
    if (!clip) return;
    const float effectivePitch = pitch_.Apply(pitch, group);
    // As on the desktop: a pitch of 0 or below, or no volume, is silence.
    if (!(effectivePitch > 0) || !(volume > 0)) return;
    const unsigned buffer = buffers_.For(*clip, MakeBuffer);
    if (!buffer) return;
    const std::size_t voice = choice_.Pick([](std::size_t index) { return chompstop_audio_sounding(static_cast<int>(index)) != 0; });
    chompstop_audio_play(static_cast<int>(voice), static_cast<int>(buffer), effectivePitch, volume);
    choice_.Started(voice);
}

}  // namespace engine::platform
