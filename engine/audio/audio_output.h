#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

namespace engine {

struct AudioClip;
struct AudioMixerGroup;

// What a platform's sound device does with a source that plays. The desktop and web builds mix
// with OpenAL; headless runs record.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void Play(const std::shared_ptr<const AudioClip>& clip, float volume, float pitch,
                      const AudioMixerGroup* group, double time) = 0;

    // Silences the output, sounds already playing included, until it is unmuted; plays go on
    // being taken (and recorded) meanwhile, unheard.
    virtual void SetMuted(bool muted) { muted_ = muted; }
    bool Muted() const { return muted_; }

private:
    bool muted_ = false;
};

// Remembers the most recent plays, for tests and the autoplay tool.
class RecordingAudioOutput : public AudioOutput {
public:
    struct Played {
        std::string clip;
        float volume;
        float pitch;
        std::string group;
        double time;
    };

    explicit RecordingAudioOutput(std::size_t kept = 512) : kept_(kept) {}
    void Play(const std::shared_ptr<const AudioClip>& clip, float volume, float pitch, const AudioMixerGroup* group,
              double time) override;

    const std::deque<Played>& Plays() const { return plays_; }
    std::size_t TotalPlays() const { return total_; }
    void Clear() { plays_.clear(); }

private:
    std::size_t kept_;
    std::size_t total_ = 0;
    std::deque<Played> plays_;
};

}  // namespace engine
