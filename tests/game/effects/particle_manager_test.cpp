#include "game/effects/particle_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/rendering/particle_system.h"
#include "engine/storage/preferences.h"
#include "game/attacks/click_script.h"
#include "game/cards/click_hitbox_card.h"
#include "game/effects/click_particle.h"
#include "game/effects/shark_killed_particle_system.h"
#include "game/menus/display_active_background.h"
#include "tests/game/shark_field.h"

namespace {

using game::ClickParticle;
using game::SharkKilledParticleSystem;

// A grey that differs from both skin colours expected below, so a burst that still shows it has
// kept its template's colour.
constexpr engine::Color TemplateColor{0.5f, 0.5f, 0.5f, 1};

// A round scene with what the bursts need: the game manager, the main camera, a background display,
// the two burst templates and the particle manager.
class ParticleManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Build(); }

    // The preferences are written before the objects that depend on them exist. An empty
    // activeShark leaves that preference unset instead of storing an empty name.
    void Build(const std::string& activeShark = "", const std::string& activeBackground = "Dawn") {
        if (!activeShark.empty()) world.Prefs().SetString("ActiveShark", activeShark);
        world.Prefs().SetString("ActiveBackground", activeBackground);
        auto& background = world.CreateObject("Background").AddComponent<game::DisplayActiveBackground>();
        background.Backgrounds = {"Default", "Dawn", "UpsideDown", "BloodMoon"};

        engine::SceneObject& clickObject = world.CreateTemplate("ClickParticle");
        clickSystem = &clickObject.AddComponent<engine::ParticleSystem>();
        // The upper bound decides when a click burst is put away: 1.5 s after it was taken, even
        // if its particles happen to draw shorter lives.
        clickSystem->startLifetime = {0.5f, 1.5f};
        clickSystem->shapeRadius = 0.05f;
        clickSystem->textureSheetSprites = {"Bubble"};
        clickTemplate = &clickObject.AddComponent<ClickParticle>();
        // With three copies, one burst in play leaves two idle, which the pool count check relies
        // on.
        clickTemplate->initialPoolSize = 3;

        engine::SceneObject& killObject = world.CreateTemplate("SharkKilledParticleSystem");
        auto& killSystem = killObject.AddComponent<engine::ParticleSystem>();
        killSystem.startColor = TemplateColor;
        killSystem.startLifetime = {1, 1};
        killTemplate = &killObject.AddComponent<SharkKilledParticleSystem>();
        // The reuse test depends on this size: three further kills come round to the first copy
        // again.
        killTemplate->initialPoolSize = 3;

        particles = &world.CreateObject("ParticleManager").AddComponent<game::ParticleManager>();
        // Both templates are assigned before the frame at the end of the build, so the manager has
        // them when it first runs.
        particles->clickParticle = clickTemplate;
        particles->sharkKillParticleSystem = killTemplate;
        field.test.RunFrames(1);
    }

    template <class T>
    std::vector<T*> Playing() const {
        // Counting bursts this way works because FindAll leaves out inactive objects: the template
        // and the idle copies in the pools do not show up.
        return world.FindAll<T>();
    }
    // Dereferences the component without a check, so it suits only bursts whose template was given
    // a ParticleSystem.
    static const engine::ParticleSystem& SystemOf(const game::PooledBehaviour& burst) {
        return *burst.Object().GetComponent<engine::ParticleSystem>();
    }
    // A tap felt in the next frame, at the centre of the screen.
    void TapCentre() {
        field.test.TapScreen(540, 960);
        field.test.RunFrames(1);
    }

    // Must stay ahead of world and manager: members are initialised in the order of declaration,
    // and both references are taken from field.
    testing_support::SharkField field;
    engine::World& world = field.test.world;
    game::GameManager& manager = *field.manager;
    engine::ParticleSystem* clickSystem = nullptr;
    ClickParticle* clickTemplate = nullptr;
    SharkKilledParticleSystem* killTemplate = nullptr;
    game::ParticleManager* particles = nullptr;
};

TEST_F(ParticleManagerTest, OnlyTapsOfARunningUnfrozenRoundMakeClickBursts) {
    TapCentre();
    EXPECT_TRUE(Playing<ClickParticle>().empty()) << "before the round starts";

    manager.StartGame();
    TapCentre();
    const auto bursts = Playing<ClickParticle>();
    ASSERT_EQ(bursts.size(), 1u) << "a tap that hits nothing still makes one";
    const engine::Vector3 where = bursts[0]->Object().Position();
    EXPECT_NEAR(where.x, 0, 1e-4f);
    EXPECT_NEAR(where.y, 0, 1e-4f);
    EXPECT_NEAR(where.z, 0, 1e-4f) << "10 units in front of the camera, in the play plane";
    EXPECT_TRUE(SystemOf(*bursts[0]).IsPlaying());

    // The burst from the earlier tap is still playing, so the count must stay at one rather than
    // drop to zero.
    manager.Frozen = true;
    TapCentre();
    EXPECT_EQ(Playing<ClickParticle>().size(), 1u);
    field.test.RunFrames(1);
    EXPECT_EQ(Playing<ClickParticle>().size(), 1u) << "no tap, no burst";
}

TEST_F(ParticleManagerTest, TapAndShotKillsMakeAKillBurstUnderThePointerButMissileKillsDoNot) {
    // The fixture creates the particle manager last, so its handler is expected at the end of the
    // list.
    EXPECT_EQ(manager.OnSharkKilled.HandlerLabels().back(), "ParticleManager.PlayParticleSystemOnSharkKilled");
    // Only places the pointer for the kills reported below. The round has not started, so this tap
    // makes no click burst.
    field.test.TapScreen(270, 480);
    field.test.RunFrames(1);

    // The second argument separates the kinds of kill: false is a missile kill, true a tap or a
    // shot.
    manager.SharkKilled(0.4f, false);
    EXPECT_TRUE(Playing<SharkKilledParticleSystem>().empty());

    manager.SharkKilled(0.4f, true);
    const auto bursts = Playing<SharkKilledParticleSystem>();
    ASSERT_EQ(bursts.size(), 1u);
    const engine::Vector3 where = bursts[0]->Object().Position();
    // A screen z of 0 means no distance in front of the camera, so the point lies at the camera's
    // own z of -10. Click bursts are placed 10 units further on, at z = 0.
    const engine::Vector3 expected = world.MainCamera()->ScreenToWorldPoint({270, 480, 0});
    EXPECT_NEAR(where.x, expected.x, 1e-4f);
    EXPECT_NEAR(where.y, expected.y, 1e-4f);
    EXPECT_NEAR(where.z, -10, 1e-4f) << "in the camera's own plane";
    EXPECT_EQ(bursts[0]->Object().Rotation(), engine::Quaternion::Identity());
}

TEST_F(ParticleManagerTest, ATapThatKillsASharkMakesBothBurstsWhereItLanded) {
    // The click script turns the tap into a kill. It gets a frame of its own before the round
    // starts and the tap arrives.
    world.CreateObject("ClickScript").AddComponent<game::ClickScript>();
    field.test.RunFrames(1);
    manager.StartGame();
    field.Spawn(1, 1, 2);
    field.test.TapWorld({1, 2, 0});
    field.test.RunFrames(1);

    const auto kills = Playing<SharkKilledParticleSystem>();
    const auto clicks = Playing<ClickParticle>();
    ASSERT_EQ(kills.size(), 1u);
    ASSERT_EQ(clicks.size(), 1u);
    // Only x and y are compared with the tap, because the two kinds of burst lie in different
    // planes.
    EXPECT_NEAR(kills[0]->Object().Position().x, 1, 1e-4f);
    EXPECT_NEAR(kills[0]->Object().Position().y, 2, 1e-4f);
    EXPECT_NEAR(clicks[0]->Object().Position().x, 1, 1e-4f);
    EXPECT_NEAR(clicks[0]->Object().Position().y, 2, 1e-4f);
}

TEST_F(ParticleManagerTest, ABurstGoesBackToItsPoolWhenItsLongestParticleHasDied) {
    manager.StartGame();
    TapCentre();
    ClickParticle* burst = Playing<ClickParticle>().at(0);
    const double takenAt = world.Time();
    game::Pool& pool = game::Pool::GetPool(*clickTemplate);
    // One of the three copies is out. When the burst goes back, the count must return to three.
    EXPECT_EQ(pool.IdleCount(), 2u);

    // Stops one frame short of the 1.5 s limit, so the single frame run next must be the one that
    // puts the burst away.
    field.test.RunUntil(takenAt + 1.5 - 1.0 / 60);
    EXPECT_TRUE(burst->Object().IsActiveInHierarchy()) << "the 1.5 s particles may still live";
    field.test.RunFrames(1);
    EXPECT_FALSE(burst->Object().IsActiveInHierarchy()) << "1.5 s after it was taken";
    EXPECT_FALSE(SystemOf(*burst).IsPlaying());
    EXPECT_EQ(pool.IdleCount(), 3u);
}

TEST_F(ParticleManagerTest, ABurstPutAwayEarlyStopsAndPlaysAgainWhenReused) {
    manager.SharkKilled(0.1f, true);
    SharkKilledParticleSystem* burst = Playing<SharkKilledParticleSystem>().at(0);
    const engine::ParticleSystem& system = SystemOf(*burst);
    // Kept as a baseline, so the check after the reuse counts one new play whatever the number was
    // before.
    const int plays = system.PlayCount();
    burst->Object().SetActive(false);
    EXPECT_FALSE(system.IsPlaying());
    // A countdown left running could put the copy away in the middle of its next use.
    EXPECT_FALSE(burst->IsRoutineRunning("DeactivateAfterTime"));

    // Bursts are handed out oldest first, so three more kills reach this copy again.
    for (int kill = 0; kill < 3; ++kill) manager.SharkKilled(0.1f, true);
    // With the first copy returned behind the other two, the order is 2, 3, 1, so the third kill
    // takes copy 1.
    EXPECT_TRUE(burst->Object().IsActiveInHierarchy());
    EXPECT_EQ(system.PlayCount(), plays + 1);
    EXPECT_TRUE(burst->IsRoutineRunning("DeactivateAfterTime"));
}

TEST_F(ParticleManagerTest, ClickBurstsDrawWithTheBackgroundAndKeepTheirShapeWithoutThePickedCard) {
    manager.StartGame();
    TapCentre();
    const engine::ParticleSystem& system = SystemOf(*Playing<ClickParticle>().at(0));
    // The name of the active background is added after the template's own sprite, not put in its
    // place.
    EXPECT_EQ(system.textureSheetSprites, (std::vector<std::string>{"Bubble", "Dawn"}));
    EXPECT_EQ(system.shapeRadius, 0.05f);
    EXPECT_EQ(clickSystem->textureSheetSprites.size(), 1u) << "the template itself is left alone";
}

TEST(ParticleBursts, TheLargerReachCardWidensClickBurstsOnlyWhenPicked) {
    // The card exists in both passes and only IsActive differs, so its mere presence must not
    // widen the burst.
    for (const bool picked : {true, false}) {
        testing_support::SharkField field;
        engine::World& world = field.test.world;
        world.CreateObject("Background").AddComponent<game::DisplayActiveBackground>().Backgrounds = {"Default"};
        auto& card = world.CreateObject("ClickHitboxCard").AddComponent<game::ClickHitboxCard>();
        card.ClickRadiusMultiplier = 2;
        card.IsActive = picked;
        engine::SceneObject& clickObject = world.CreateTemplate("ClickParticle");
        clickObject.AddComponent<engine::ParticleSystem>().shapeRadius = 0.05f;
        auto& clickTemplate = clickObject.AddComponent<ClickParticle>();
        clickTemplate.initialPoolSize = 1;
        // The card and the background get a frame before Get hands out the copy that depends on
        // them.
        field.test.RunFrames(1);

        const ClickParticle* burst = clickTemplate.Get<ClickParticle>();
        ASSERT_NE(burst, nullptr);
        // A multiplier of 2 takes the radius from 0.05 to 0.2, four times the template's value and
        // not twice.
        EXPECT_FLOAT_EQ(burst->particleSystem->shapeRadius, picked ? 0.2f : 0.05f) << "picked " << picked;
        EXPECT_EQ(burst->particleSystem->textureSheetSprites, std::vector<std::string>{"Default"});
    }
}

TEST(ParticleBursts, KillBurstsTakeTheColourOfTheStoredSkinOrKeepTheTemplates) {
    struct Case {
        const char* stored;
        engine::Color expected;
    };
    for (const Case& each : {Case{"RedShark", {235 / 255.0f, 17 / 255.0f, 19 / 255.0f, 1}},
                             Case{"AntiShark", {85 / 255.0f, 14 / 255.0f, 10 / 255.0f, 1}},
                             Case{"PurpleShark", TemplateColor}, Case{nullptr, TemplateColor}}) {
        testing_support::TestWorld test;
        if (each.stored) test.world.Prefs().SetString("ActiveShark", each.stored);
        engine::SceneObject& killObject = test.world.CreateTemplate("SharkKilledParticleSystem");
        killObject.AddComponent<engine::ParticleSystem>().startColor = TemplateColor;
        auto& killTemplate = killObject.AddComponent<SharkKilledParticleSystem>();
        killTemplate.initialPoolSize = 1;

        const SharkKilledParticleSystem* burst = killTemplate.Get<SharkKilledParticleSystem>();
        ASSERT_NE(burst, nullptr);
        const engine::Color color = burst->particleSystem->startColor;
        const std::string label = each.stored ? each.stored : "(none)";
        EXPECT_FLOAT_EQ(color.r, each.expected.r) << label;
        EXPECT_FLOAT_EQ(color.g, each.expected.g) << label;
        EXPECT_FLOAT_EQ(color.b, each.expected.b) << label;
        EXPECT_FLOAT_EQ(color.a, each.expected.a) << label;
    }
}

TEST(ParticleBursts, ABurstWithoutAParticleSystemSaysSoAndStillReturnsToItsPool) {
    testing_support::TestWorld test;
    engine::SceneObject& killObject = test.world.CreateTemplate("SharkKilledParticleSystem");
    auto& killTemplate = killObject.AddComponent<SharkKilledParticleSystem>();
    killTemplate.initialPoolSize = 1;
    SharkKilledParticleSystem* burst = killTemplate.Get<SharkKilledParticleSystem>();
    ASSERT_NE(burst, nullptr);
    EXPECT_TRUE(test.GetLog().Contains("SharkKilledParticleSystem has no ParticleSystem to play"));
    test.RunFrames(1);
    EXPECT_FALSE(burst->Object().IsActiveInHierarchy());
}

}  // namespace
