/*
 * Compares the sound bank's events with a table of clip counts and mixer groups, then checks that
 * an event remains usable after its bank is destroyed. Events are looked up by name and held
 * through shared pointers, which is what lets them outlast the bank.
 */
#include "game/effects/sound_bank.h"

#include <gtest/gtest.h>

#include "game/effects/audio_manager.h"

namespace {

TEST(SoundBank, EveryEventHasItsClipsAndTheManagersSoundsGoThroughTheGameMixer) {
    const game::SoundBank bank;
    struct Case {
        std::string_view event;
        std::size_t clips;
        // Empty for an event that is routed to no group; its Mixer must then be null.
        std::string_view group;
    };
    for (const Case& expected : {Case{game::SoundBank::Punch, 4, ""}, Case{game::SoundBank::Bite, 3, ""},
                                 Case{game::SoundBank::Gunshot, 3, ""}, Case{game::SoundBank::SceneChange, 2, ""},
                                 Case{game::SoundBank::Explosion, 2, game::SoundBank::EffectsGroup},
                                 Case{game::SoundBank::CameraFlash, 2, game::SoundBank::EffectsGroup},
                                 Case{game::SoundBank::Click, 2, game::SoundBank::EffectsGroup},
                                 Case{game::SoundBank::QuickKill, 1, game::SoundBank::QuickKillGroup},
                                 Case{game::SoundBank::LevelUp, 1, game::SoundBank::EffectsGroup},
                                 Case{game::SoundBank::CardDeal, 1, game::SoundBank::EffectsGroup},
                                 Case{game::SoundBank::CardFlip, 1, game::SoundBank::EffectsGroup}}) {
        SCOPED_TRACE(expected.event);
        const auto event = bank.Event(expected.event);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->Clips.size(), expected.clips);
        for (const auto& clip : event->Clips) {
            // Looking a clip up by name must give the very object the event holds, not an equal
            // copy.
            EXPECT_EQ(bank.Clip(clip->name), clip);
            // The lower bound also rejects a clip whose length was left at 0.
            EXPECT_GT(clip->lengthSeconds, 0.05);
            EXPECT_LT(clip->lengthSeconds, 1.2);
        }
        EXPECT_GE(event->pitch.minValue, game::SimpleAudioEvent::pitchRange.Min());
        EXPECT_LE(event->pitch.maxValue, game::SimpleAudioEvent::pitchRange.Max());
        if (expected.group.empty()) {
            EXPECT_EQ(event->Mixer, nullptr);
        } else {
            ASSERT_NE(event->Mixer, nullptr);
            EXPECT_EQ(event->Mixer->name, expected.group);
            // Compares addresses: the groups must belong to the bank's one mixer.
            EXPECT_EQ(event->Mixer->mixer, &bank.Mixer());
        }
    }
    // Starts at 0, so the 1 expected below must come from the mixer.
    float pitch = 0;
    EXPECT_TRUE(bank.Mixer().GetFloat(game::AudioManager::DoubleEffectPitchParameter, pitch));
    EXPECT_EQ(pitch, 1.0f);
    // An unknown name gives null, so callers must check before they use the event.
    EXPECT_EQ(bank.Event("NoSuchSound"), nullptr);
}

TEST(SoundBank, EventsKeepTheirClipsAndMixerAfterTheBankIsGone) {
    std::shared_ptr<const game::SimpleAudioEvent> click;
    {
        const game::SoundBank bank;
        click = bank.Event(game::SoundBank::Click);
    }
    ASSERT_NE(click->Mixer, nullptr);
    // Going from the group back to its mixer works only if the event keeps the whole mixer alive,
    // not just the group.
    EXPECT_TRUE(click->Mixer->mixer->SetFloat(game::AudioManager::DoubleEffectPitchParameter, 1.2f));
    EXPECT_EQ(click->Clips[0]->name, "click_1");
}

}  // namespace
