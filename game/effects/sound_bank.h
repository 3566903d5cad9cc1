#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "game/effects/simple_audio_event.h"

namespace game {

// The game's sounds as data: every clip by name with its length, the mixer with its groups, and
// the audio events that scenes hand to their components. Clip names are the file names (without
// ".wav") of the synthesised sounds; the lengths are theirs, so that the audio manager times its
// lent sources right before any sample is loaded. A platform that plays sound fills in the samples
// of these same clip objects.
//
// Events and clips are shared: every event taken from one bank refers to the same clips and the
// same mixer, and keeps them alive after the bank itself is gone.
class SoundBank {
public:
    static constexpr int SampleRate = 22050;

    // The mixer and its groups. Sounds lent by the audio manager go through "Effects" or
    // "QuickKill"; the mixer's exposed "DoubleEffectPitch" drives the pitch of "QuickKill".
    static constexpr std::string_view MixerName = "GameMixer";
    static constexpr std::string_view EffectsGroup = "Effects";
    static constexpr std::string_view QuickKillGroup = "QuickKill";

    // Event names.
    static constexpr std::string_view Punch = "Punch";
    static constexpr std::string_view Bite = "Bite";
    static constexpr std::string_view Gunshot = "Gunshot";
    static constexpr std::string_view Explosion = "Explosion";
    static constexpr std::string_view CameraFlash = "CameraFlash";
    static constexpr std::string_view Click = "Click";
    static constexpr std::string_view QuickKill = "QuickKill";
    static constexpr std::string_view SceneChange = "SceneChange";
    static constexpr std::string_view LevelUp = "LevelUp";
    static constexpr std::string_view CardDeal = "CardDeal";
    static constexpr std::string_view CardFlip = "CardFlip";

    SoundBank();

    // Empty for a name the bank does not hold.
    std::shared_ptr<const SimpleAudioEvent> Event(std::string_view name) const;
    std::shared_ptr<const engine::AudioClip> Clip(std::string_view name) const;
    const std::map<std::string, std::shared_ptr<engine::AudioClip>, std::less<>>& Clips() const { return clips_; }
    engine::AudioMixer& Mixer() const { return *mixer_; }

private:
    std::shared_ptr<engine::AudioMixer> mixer_;
    std::map<std::string, std::shared_ptr<engine::AudioClip>, std::less<>> clips_;
    std::map<std::string, std::shared_ptr<const SimpleAudioEvent>, std::less<>> events_;
};

}  // namespace game
