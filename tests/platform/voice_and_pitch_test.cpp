/*
 * Checks two decisions made when a clip is played: which voice takes it and what pitch it gets.
 * The voice choice learns what is sounding only through the callback given to Pick, so the test
 * plays the part of the audio output with a vector of flags. The pitch tests use a real mixer and
 * change its parameter between plays.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/platform/audio/group_pitch.h"
#include "engine/platform/audio/voice_choice.h"

namespace {

using engine::platform::GroupPitch;
using engine::platform::VoiceChoice;

// Plays `count` clips that all go on sounding, and says which voice each took.
std::vector<std::size_t> PlayHeld(VoiceChoice& choice, std::vector<bool>& sounding, int count) {
    std::vector<std::size_t> taken;
    for (int play = 0; play < count; ++play) {
        // Indexing a vector<bool> gives a proxy object, so the cast makes the callback return a
        // plain bool.
        const std::size_t voice = choice.Pick([&sounding](std::size_t index) { return static_cast<bool>(sounding[index]); });
        // Set before the next Pick, or the same voice would look silent again.
        sounding[voice] = true;
        choice.Started(voice);
        taken.push_back(voice);
    }
    return taken;
}

TEST(VoiceChoice, TakesASilentVoiceElseTheOneStartedLongestAgo) {
    VoiceChoice choice(3);
    std::vector<bool> sounding(3, false);
    EXPECT_EQ(PlayHeld(choice, sounding, 3), (std::vector<std::size_t>{0, 1, 2}));
    // All sound: the oldest is taken again, then the next oldest.
    EXPECT_EQ(PlayHeld(choice, sounding, 2), (std::vector<std::size_t>{0, 1}));
    // A voice that fell silent is taken before the oldest that still sounds.
    sounding[1] = false;
    // After five plays the start order, oldest first, is 2, 0, 1. Voice 1 is silent and goes
    // first; then all three sound and 2 is the oldest.
    EXPECT_EQ(PlayHeld(choice, sounding, 2), (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(choice.Plays(), 7u);
}

TEST(GroupPitch, MultipliesByTheBoundParameterAtThePlay) {
    engine::AudioMixer mixer("mixer");
    mixer.ExposeParameter("double pitch", 1.5f);
    engine::AudioMixerGroup& bound = mixer.AddGroup("quick kill");
    engine::AudioMixerGroup& other = mixer.AddGroup("effects");
    // Carries a bound name but has no mixer to read the parameter from, while the next group has a
    // mixer that does not expose its parameter.
    engine::AudioMixerGroup loose{"quick kill", nullptr};
    engine::AudioMixerGroup unexposed{"menu", &mixer};

    GroupPitch pitch;
    pitch.Bind("quick kill", "double pitch");
    pitch.Bind("menu", "not exposed");
    // 0.8 times 1.5 is 1.2. After SetFloat the same binding gives 0.8 times 2.0, so the value must
    // not be kept from Bind.
    EXPECT_FLOAT_EQ(pitch.Apply(0.8f, &bound), 1.2f);
    mixer.SetFloat("double pitch", 2.0f);
    EXPECT_FLOAT_EQ(pitch.Apply(0.8f, &bound), 1.6f) << "the value at the moment of the play";
    struct Case {
        const char* what;
        const engine::AudioMixerGroup* group;
    };
    for (const Case& unchanged : {Case{"no group", nullptr}, Case{"an unbound group", &other},
                                  Case{"a group of no mixer", &loose}, Case{"a parameter not exposed", &unexposed}})
        EXPECT_FLOAT_EQ(pitch.Apply(0.8f, unchanged.group), 0.8f) << unchanged.what;
}

}  // namespace
