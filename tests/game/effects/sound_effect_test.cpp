#include "game/effects/sound_effect.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "tests/game/effects/audio_test_support.h"
#include "tests/support/test_world.h"

namespace {

TEST(SoundEffect, PlaysOnItsOwnSourceAtCreationWhenAskedAndOnEveryCall) {
    testing_support::TestWorld test;
    auto event = testing_support::MakeEvent({testing_support::MakeClip("chime", 0.3)});

    // Built as a template so that the flag is set before the copy's creation step.
    engine::SceneObject& model = test.world.CreateTemplate("Chime");
    model.AddComponent<engine::AudioSource>();
    auto& modelEffect = model.AddComponent<game::SoundEffect>();
    modelEffect.soundEffect = event;
    modelEffect.playOnAwake = true;
    engine::SceneObject& chime = test.world.Instantiate(model);
    auto* effect = chime.GetComponent<game::SoundEffect>();
    EXPECT_EQ(effect->AudioSource(), chime.GetComponent<engine::AudioSource>());
    EXPECT_EQ(test.Audio().TotalPlays(), 1u);
    effect->PlaySoundEffect();
    EXPECT_EQ(test.Audio().TotalPlays(), 2u);
    EXPECT_EQ(test.Audio().Plays().back().clip, "chime");

    // Without playOnAwake nothing sounds at creation; a missing source is added.
    auto& quiet = test.world.CreateObject("Quiet").AddComponent<game::SoundEffect>();
    EXPECT_NE(quiet.AudioSource(), nullptr);
    EXPECT_EQ(test.Audio().TotalPlays(), 2u);
    quiet.PlaySoundEffect();
    EXPECT_TRUE(test.GetLog().Contains("SoundEffect has no audio event to play"));
}

}  // namespace
