/*
 * Plays audio events on a source and checks the clip, pitch, volume and mixer group that result.
 * The choices are read back from the source and from the test world's list of plays, so a setting
 * must reach the playback as well as the source.
 */
#include "game/effects/simple_audio_event.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "tests/game/effects/audio_test_support.h"
#include "tests/support/test_world.h"

namespace {

using testing_support::MakeClip;
using testing_support::MakeEvent;

struct SimpleAudioEventTest : ::testing::Test {
    // Fixed and visible to the tests, so that a second generator can repeat the world's draws.
    static constexpr std::uint64_t seed = 7;
    testing_support::TestWorld test{seed};
    // Declared after test, because its initialiser creates an object in that world.
    engine::AudioSource& source = test.world.CreateObject("Speaker").AddComponent<engine::AudioSource>();
};

TEST_F(SimpleAudioEventTest, DrawsClipThenPitchThenVolumeFromTheWorldsRandomSource) {
    auto event = MakeEvent({MakeClip("a", 0.1), MakeClip("b", 0.2), MakeClip("c", 0.3)});
    event->pitch = {0.8f, 1.2f};
    event->volume = {0.5f, 0.7f};

    // The same seed drawn in the documented order must give exactly what the play chose.
    engine::Random expected(seed);
    // A draw too many or too few in one play would put the two generators out of step and show up
    // in the next.
    for (int play = 0; play < 5; ++play) {
        const int index = event->Play(source);
        // The upper bound is exclusive: three clips give an index from 0 to 2.
        EXPECT_EQ(index, expected.Range(0, 3));
        EXPECT_EQ(source.pitch, expected.Range(0.8f, 1.2f));
        EXPECT_EQ(source.volume, expected.Range(0.5f, 0.7f));
        ASSERT_EQ(test.Audio().Plays().size(), static_cast<std::size_t>(play + 1));
        const auto& played = test.Audio().Plays().back();
        EXPECT_EQ(played.clip, event->Clips[static_cast<std::size_t>(index)]->name);
        EXPECT_EQ(played.pitch, source.pitch);
        EXPECT_EQ(played.volume, source.volume);
    }
}

TEST_F(SimpleAudioEventTest, DefaultRangesPlayAtExactlyOne) {
    auto event = MakeEvent({MakeClip("only", 0.5)});
    EXPECT_EQ(event->Play(source), 0);
    EXPECT_EQ(source.pitch, 1.0f);
    EXPECT_EQ(source.volume, 1.0f);
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(SimpleAudioEventTest, RoutesToItsGroupAndClearsAGroupLeftByAnEarlierPlay) {
    auto mixer = std::make_shared<engine::AudioMixer>("Mixer");
    auto routed = MakeEvent({MakeClip("routed", 0.5)});
    // This shared_ptr points at the group but shares ownership of the mixer, so the mixer lives as
    // long as the event refers to its group.
    routed->Mixer = std::shared_ptr<engine::AudioMixerGroup>(mixer, &mixer->AddGroup("Effects"));
    auto plain = MakeEvent({MakeClip("plain", 0.5)});

    routed->Play(source);
    EXPECT_EQ(test.Audio().Plays().back().group, "Effects");
    // Reuses the same source, so the group set by the routed play has to be replaced with null.
    plain->Play(source);
    EXPECT_EQ(source.outputGroup, nullptr);
    EXPECT_EQ(test.Audio().Plays().back().group, "");
}

TEST_F(SimpleAudioEventTest, AnEventWithoutClipsPlaysNothingAndSaysSo) {
    auto event = MakeEvent({});
    // A play returns the index of its clip, so -1 cannot be mistaken for one.
    EXPECT_EQ(event->Play(source), -1);
    EXPECT_EQ(test.Audio().TotalPlays(), 0u);
    EXPECT_TRUE(test.GetLog().Contains("Audio event without clips was played"));
}

}  // namespace
