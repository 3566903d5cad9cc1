#include "engine/audio/audio_output.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/world.h"

namespace {

// A player who muted before the platform's sound device arrived (the page makes its sounds first)
// still hears nothing once it is there.
TEST(AudioOutputTest, MutingOutlastsTheArrivalOfTheSoundDevice) {
    engine::World world({.logEcho = engine::Log::Echo::Silent});
    EXPECT_FALSE(world.Audio().Muted());
    world.Audio().SetMuted(true);
    world.SetAudioOutput(std::make_unique<engine::RecordingAudioOutput>());
    EXPECT_TRUE(world.Audio().Muted());
    world.Audio().SetMuted(false);
    world.SetAudioOutput(std::make_unique<engine::RecordingAudioOutput>());
    EXPECT_FALSE(world.Audio().Muted());
}

}  // namespace
