#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class AudioSource;
class Button;
}

namespace game {

class SimpleAudioEvent;

// The one long-lived player of one-shot sounds that must outlive, or do not belong to, a scene
// object. It lends audio sources of its own object from a queue and takes each back once its clip
// has had time to finish, and it plays the quick-kill sound whose pitch climbs one step with every
// further quick kill. It keeps its object across scene changes; a second one removes itself.
class AudioManager : public engine::ComponentOf<AudioManager> {
public:
    // The mixer parameter that the pitch argument of PlaySoundEffect is written to.
    static constexpr const char* DoubleEffectPitchParameter = "DoubleEffectPitch";
    // The chain starts here, so that its first quick kill plays one step up, at 1.0.
    static constexpr float StackingPitchStart = 0.9f;
    static constexpr float StackingPitchStep = 0.1f;
    // The label of AudioOnSharkKilled among the handlers of GameManager::OnSharkKilled; whoever
    // subscribes it uses this label, so that the manager can tell it is already subscribed.
    static constexpr std::string_view HandlerLabel = "AudioManager.AudioOnSharkKilled";

    // The world's one AudioManager, if it has one.
    static AudioManager* Instance(const engine::World& world);

    std::shared_ptr<const SimpleAudioEvent> doubleSFX;
    std::shared_ptr<const SimpleAudioEvent> clickSound;
    float stackingDoubleTimer = 0;
    float stackingPitch = StackingPitchStart;

    AudioManager() = default;
    // A copy owns no sources yet: the ones in the queue belong to the original's object.
    AudioManager(const AudioManager& other);

    // Handler of GameManager::OnSharkKilled: a tap kill of a shark younger than doubleTime plays
    // the quick-kill sound one pitch step above the previous one.
    void AudioOnSharkKilled(float timeToKill, bool clicked);
    // Plays `audioEvent` once on a lent source. `pitch` goes to the mixer parameter
    // "DoubleEffectPitch" of the event's mixer, not to the source.
    void PlaySoundEffect(const std::shared_ptr<const SimpleAudioEvent>& audioEvent, float pitch);
    // For interface buttons.
    void PlayClickSound();
    // Handler of the world's ButtonPressed, subscribed by the live manager at its creation: every
    // interface button clicks, except the ones that make a sound of their own on the same press
    // (a scene change with its sound, a card, whose selection plays the click itself).
    void AudioOnButtonPressed(engine::Button& button);

    // Idle sources ready to be lent, and every source this manager has made.
    std::size_t IdleSourceCount() const { return idleCount_; }
    std::size_t SourceCount() const { return sources_.size(); }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    bool IsTheInstance() const;
    engine::AudioSource& LendSource();
    void ReturnSource(engine::AudioSource& source);
    engine::Routine ReturnToQueue(engine::AudioSource& source, double length);

    // All sources made so far; they are components of this object and live as long as it does.
    std::vector<engine::AudioSource*> sources_;
    // audioSources: a first-in first-out ring over idle sources. Its storage grows only when a
    // source is made, which happens only when the ring is empty, so lending and returning never
    // allocate.
    std::vector<engine::AudioSource*> idleRing_;
    std::size_t idleHead_ = 0;
    std::size_t idleCount_ = 0;
};

}  // namespace game
