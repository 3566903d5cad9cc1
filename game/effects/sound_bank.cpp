#include "game/effects/sound_bank.h"

#include <initializer_list>

#include "game/effects/audio_manager.h"

namespace game {

namespace {

struct ClipLength {
    std::string_view name;
    int sampleCount;
};

// The synthesised clips and their lengths in samples at 22050 per second.
constexpr ClipLength clipLengths[] = {
    {"punch_1", 5292},     {"punch_2", 5292},     {"punch_3", 5292},     {"punch_4", 5292},
    {"bite_1", 9261},      {"bite_2", 9261},      {"bite_3", 9261},      {"gunshot_1", 7497},
    {"gunshot_2", 7497},   {"gunshot_3", 7497},   {"explosion_1", 19845}, {"explosion_2", 19845},
    {"flash_1", 9008},     {"flash_2", 4410},     {"click_1", 1544},     {"click_2", 1544},
    {"quick_kill", 16538}, {"whoosh_1", 9261},    {"whoosh_2", 9242},    {"level_up", 20948},
    {"card_deal", 3749},   {"card_flip", 2635},
};

struct EventRecipe {
    std::string_view name;
    std::initializer_list<std::string_view> clips;
    RangedFloat volume;
    RangedFloat pitch;
    std::string_view group;  // empty: the default output
};

// Sounds that repeat often (punches, bites, shots) vary in pitch and volume so that a fast spree
// does not sound like one sample on a loop. Sounds lent by the audio manager go through a group of
// the game mixer, so each of them also sets "DoubleEffectPitch" (the quick-kill chain's pitch).
const EventRecipe eventRecipes[] = {
    {SoundBank::Punch, {"punch_1", "punch_2", "punch_3", "punch_4"}, {0.85f, 1}, {0.9f, 1.1f}, {}},
    {SoundBank::Bite, {"bite_1", "bite_2", "bite_3"}, {0.9f, 1}, {0.95f, 1.05f}, {}},
    {SoundBank::Gunshot, {"gunshot_1", "gunshot_2", "gunshot_3"}, {0.8f, 0.9f}, {0.92f, 1.08f}, {}},
    {SoundBank::Explosion, {"explosion_1", "explosion_2"}, {0.8f, 1}, {0.9f, 1.1f}, SoundBank::EffectsGroup},
    {SoundBank::CameraFlash, {"flash_1", "flash_2"}, {1, 1}, {1, 1}, SoundBank::EffectsGroup},
    {SoundBank::Click, {"click_1", "click_2"}, {0.9f, 1}, {0.95f, 1.05f}, SoundBank::EffectsGroup},
    {SoundBank::QuickKill, {"quick_kill"}, {1, 1}, {1, 1}, SoundBank::QuickKillGroup},
    {SoundBank::SceneChange, {"whoosh_1", "whoosh_2"}, {0.9f, 1}, {0.95f, 1.05f}, {}},
    {SoundBank::LevelUp, {"level_up"}, {1, 1}, {1, 1}, SoundBank::EffectsGroup},
    {SoundBank::CardDeal, {"card_deal"}, {0.9f, 1}, {0.95f, 1.05f}, SoundBank::EffectsGroup},
    {SoundBank::CardFlip, {"card_flip"}, {0.9f, 1}, {0.95f, 1.05f}, SoundBank::EffectsGroup},
};

}  // namespace

SoundBank::SoundBank() : mixer_(std::make_shared<engine::AudioMixer>(std::string(MixerName))) {
    mixer_->AddGroup(std::string(EffectsGroup));
    mixer_->AddGroup(std::string(QuickKillGroup));
    mixer_->ExposeParameter(AudioManager::DoubleEffectPitchParameter, 1);

    for (const ClipLength& length : clipLengths) {
        auto clip = std::make_shared<engine::AudioClip>();
        clip->name = std::string(length.name);
        clip->sampleRate = SampleRate;
        clip->lengthSeconds = static_cast<double>(length.sampleCount) / SampleRate;
        clips_.emplace(clip->name, std::move(clip));
    }

    for (const EventRecipe& recipe : eventRecipes) {
        auto event = std::make_shared<SimpleAudioEvent>();
        event->name = std::string(recipe.name);
        for (std::string_view clipName : recipe.clips)
            if (auto clip = clips_.find(clipName); clip != clips_.end()) event->Clips.push_back(clip->second);
        event->volume = recipe.volume;
        event->pitch = recipe.pitch;
        // The group pointer shares ownership of the mixer, so the event keeps both alive.
        if (!recipe.group.empty()) event->Mixer = std::shared_ptr<engine::AudioMixerGroup>(mixer_, mixer_->FindGroup(recipe.group));
        events_.emplace(event->name, std::move(event));
    }
}

std::shared_ptr<const SimpleAudioEvent> SoundBank::Event(std::string_view name) const {
    auto found = events_.find(name);
    return found == events_.end() ? nullptr : found->second;
}

std::shared_ptr<const engine::AudioClip> SoundBank::Clip(std::string_view name) const {
    auto found = clips_.find(name);
    return found == clips_.end() ? nullptr : found->second;
}

}  // namespace game
