/*
 * Checks when a particle burst counts as playing and what a copied system takes over, with a world
 * stepped by hand in quarter seconds.
 */
#include "engine/rendering/particle_system.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace {

struct ParticleSystemTest : ::testing::Test {
    engine::World world{{.logEcho = engine::Log::Echo::Silent}};
    // 0.25 is exact in binary, so adding up frames brings no rounding error to the lifetime
    // limits.
    void Frame() { world.RunFrame(0.25); }
};

TEST_F(ParticleSystemTest, APlayIsInTheAirUntilItsLongestLifetimeHasPassed) {
    auto& system = world.CreateObject("Burst").AddComponent<engine::ParticleSystem>();
    // The upper end of the range decides: a burst ends after 0.75 s, which is three frames, though
    // some particles may be gone after one.
    system.startLifetime = {0.25f, 0.75f};
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_EQ(system.PlayStartedAt(), -1);

    Frame();
    system.Play();
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_EQ(system.PlayCount(), 1);
    EXPECT_EQ(system.PlayStartedAt(), world.Time());
    Frame();
    Frame();
    EXPECT_TRUE(system.IsPlaying()) << "0.5 s in, the 0.75 s particles still live";
    Frame();
    EXPECT_FALSE(system.IsPlaying());

    system.Play();
    EXPECT_EQ(system.PlayCount(), 2);
    // Stopping ends the burst at once, without a frame in between.
    system.Stop();
    EXPECT_FALSE(system.IsPlaying());
}

TEST_F(ParticleSystemTest, ACopyKeepsTheSettingsButNotTheBurst) {
    engine::SceneObject& original = world.CreateObject("Burst");
    auto& system = original.AddComponent<engine::ParticleSystem>();
    system.startColor = engine::Color::FromBytes(235, 17, 19);
    system.shapeRadius = 0.2f;
    system.textureSheetSprites = {"Dawn"};
    system.Play();

    // The original has been played once by now, so a count of 0 on the copy shows that play state
    // stays behind.
    const auto* copy = world.Instantiate(original).GetComponent<engine::ParticleSystem>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->startColor, system.startColor);
    EXPECT_EQ(copy->shapeRadius, 0.2f);
    EXPECT_EQ(copy->textureSheetSprites, std::vector<std::string>{"Dawn"});
    EXPECT_FALSE(copy->IsPlaying());
    EXPECT_EQ(copy->PlayCount(), 0);
}

}  // namespace
