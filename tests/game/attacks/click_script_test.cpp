#include "game/attacks/click_script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/physics/sphere_collider.h"
#include "game/attacks/i_clickable.h"
#include "game/attacks/missile.h"
#include "game/cards/click_hitbox_card.h"
#include "game/cards/missile_card.h"
#include "game/effects/simple_audio_event.h"
#include "game/flow/game_manager.h"
#include "game/progression/ui_hit_spree.h"
#include "game/sharks/pool.h"
#include "game/sharks/shark.h"
#include "tests/support/test_world.h"

namespace {

using game::ClickScript;
using game::GameManager;

// Something clickable that only counts its clicks, standing in for the flash and gun controls.
class CountingClickable : public engine::ComponentOf<CountingClickable>, public game::IClickable {
public:
    int clicks = 0;
    void OnClicked() override { ++clicks; }
};

// What the tap attack works with in the round scene: the manager, the spree display, the
// camera 10 units in front of the play plane, and a pool of sharks standing still.
class ClickScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        test.AddMainCamera();
        manager = &test.world.CreateObject("GameManager").AddComponent<GameManager>();
        test.world.CreateObject("HitSpree").AddComponent<game::UIHitSpree>();

        auto punch = std::make_shared<game::SimpleAudioEvent>();
        auto clip = std::make_shared<engine::AudioClip>();
        clip->name = "punch";
        clip->lengthSeconds = 0.2;
        punch->Clips.push_back(clip);
        engine::SceneObject& attack = test.world.CreateObject("ClickScript");
        attack.AddComponent<engine::AudioSource>();
        click = &attack.AddComponent<ClickScript>();
        click->punchSFX = punch;

        engine::SceneObject& sharkTemplate = test.world.CreateTemplate("OGShark");
        sharkTemplate.AddComponent<engine::SphereCollider>().radius = 0.5f;
        shark = &sharkTemplate.AddComponent<game::Shark>();
        shark->initialPoolSize = 4;
        manager->OnSharkKilled.Subscribe([this](float, bool) { ++kills; }, "count kills");
    }

    // Set cards up before calling this: tests read the attack's card values straight afterwards,
    // with no frame run after StartGame. The frame comes first so that the objects made so far
    // have been through one before the round begins.
    void StartRound() {
        test.RunFrames(1);
        manager->StartGame();
    }

    // The copy comes from the template's pool, so tests act on it and never on the template that
    // shark points to.
    game::Shark& SharkAt(engine::Vector3 position) {
        game::Shark* copy = shark->GetAtPosAndRot<game::Shark>(position, {});
        return *copy;
    }

    // Extra colliders go on the same object, which lets one clickable turn up more than once in a
    // single tap's query.
    CountingClickable& ClickableAt(engine::Vector3 position, int colliders = 1) {
        engine::SceneObject& object = test.world.CreateObject("Clickable");
        object.SetPosition(position);
        for (int index = 0; index < colliders; ++index) object.AddComponent<engine::SphereCollider>().radius = 0.5f;
        return object.AddComponent<CountingClickable>();
    }

    // Has a collider but nothing clickable, so the query finds it and there is nothing to click.
    void PlainColliderAt(engine::Vector3 position) {
        engine::SceneObject& object = test.world.CreateObject("Plain");
        object.SetPosition(position);
        object.AddComponent<engine::SphereCollider>().radius = 0.5f;
    }

    // The press is only handled when a frame runs. Tests that need two presses in the same frame
    // call TapWorld twice and run the frame themselves.
    void Tap(engine::Vector3 point) {
        test.TapWorld(point);
        test.RunFrames(1);
    }

    std::size_t PunchSounds() const {
        std::size_t count = 0;
        // The cast is needed because Audio() is not callable on a const world; the plays are only
        // read here.
        for (const auto& played : const_cast<testing_support::TestWorld&>(test).Audio().Plays()) count += played.clip == "punch";
        return count;
    }

    testing_support::TestWorld test;
    GameManager* manager = nullptr;
    ClickScript* click = nullptr;
    game::Shark* shark = nullptr;
    int kills = 0;
};

// Each multiplier is tried just inside and just outside its reach: 1 gives 0.1, so 0.09 hits and
// 0.11 misses; 2 gives 0.2, so 0.19 hits and 0.21 misses.
struct ReachCase {
    float multiplier;
    float distanceFromCollider;
    bool hits;
};

class ClickScriptReachTest : public ClickScriptTest, public ::testing::WithParamInterface<ReachCase> {};

// The reach is 0.1 × the larger-reach card's multiplier, measured from the collider's surface.
TEST_P(ClickScriptReachTest, ATapReachesAsFarAsTheRadius) {
    engine::SceneObject& card = test.world.CreateObject("ClickHitboxCard");
    auto& hitboxCard = card.AddComponent<game::ClickHitboxCard>();
    hitboxCard.ClickRadiusMultiplier = GetParam().multiplier;
    // With multiplier 1 the card stays inactive, so those cases measure the reach without any card
    // effect.
    hitboxCard.IsActive = GetParam().multiplier != 1;
    StartRound();
    game::Shark& target = SharkAt({0, 0, 0});
    // The shark's sphere has radius 0.5 around the origin, so adding 0.5 turns the distance from
    // the surface into a tap position, for example 0.59 for 0.09.
    Tap({0.5f + GetParam().distanceFromCollider, 0, 0});
    EXPECT_EQ(kills, GetParam().hits ? 1 : 0);
    EXPECT_EQ(target.Object().IsActiveSelf(), !GetParam().hits);
}

INSTANTIATE_TEST_SUITE_P(Radii, ClickScriptReachTest,
                         ::testing::Values(ReachCase{1, 0.09f, true}, ReachCase{1, 0.11f, false}, ReachCase{2, 0.19f, true},
                                           ReachCase{2, 0.21f, false}));

TEST_F(ClickScriptTest, AnInactiveCardLeavesTheDefaultReach) {
    auto& hitboxCard = test.world.CreateObject("ClickHitboxCard").AddComponent<game::ClickHitboxCard>();
    hitboxCard.ClickRadiusMultiplier = 2;
    StartRound();
    EXPECT_EQ(click->radMultiplier, 1);
    // There is no missile card in this world, and -1 is the value the attack then holds for the
    // chance.
    EXPECT_EQ(click->chanceForMissile, -1);
}

TEST_F(ClickScriptTest, OneTapKillsEverySharkInReach) {
    StartRound();
    manager->hitSpree = 3;
    SharkAt({0, 0, 0});
    SharkAt({0.4f, 0, 0});
    // Halfway between the two centres, 0.2 from each, so the point lies inside both spheres of
    // radius 0.5.
    Tap({0.2f, 0, 0});
    EXPECT_EQ(kills, 2);
    // The spree rises once per shark, 3 + 2 = 5, but the punch sounds once per tap.
    EXPECT_EQ(manager->hitSpree, 5);
    EXPECT_EQ(PunchSounds(), 1u);
}

// Clicks are counted per collider found, not per object, so a control with two overlapping
// colliders reacts twice to one tap.
TEST_F(ClickScriptTest, AClickableWithTwoCollidersInReachIsClickedTwice) {
    StartRound();
    CountingClickable& clickable = ClickableAt({0, 0, 0}, 2);
    Tap({0, 0, 0});
    EXPECT_EQ(clickable.clicks, 2);
}

TEST_F(ClickScriptTest, AControlThatIsClickedCountsAsAHit) {
    StartRound();
    manager->hitSpree = 4;
    CountingClickable& control = ClickableAt({0, 0, 0});
    Tap({0, 0, 0});
    EXPECT_EQ(control.clicks, 1);
    // A clicked control neither resets the spree nor raises it; the rise in the other tests comes
    // with shark kills.
    EXPECT_EQ(manager->hitSpree, 4);
}

TEST_F(ClickScriptTest, ATapOnEmptyWaterSoundsAndResetsTheSpree) {
    StartRound();
    manager->hitSpree = 7;
    Tap({2, 2, 0});
    EXPECT_EQ(manager->hitSpree, 0);
    EXPECT_EQ(PunchSounds(), 1u);
}

// Only the last collider of the query decides: kills counted first, then the spree is reset.
TEST_F(ClickScriptTest, ANonClickableColliderLastInTheQueryMakesTheTapAMiss) {
    StartRound();
    manager->hitSpree = 2;
    // Starts at a value the spree never takes here, so a handler that was not called cannot pass
    // for one that saw 3.
    int spreeAtKill = -1;
    manager->OnSharkKilled.Subscribe([&](float, bool) { spreeAtKill = manager->hitSpree; }, "spree at kill");
    SharkAt({0, 0, 0});
    // Made after the shark so that it comes later in the query. The spree goes from 2 to 3 at the
    // kill and then to 0, because this collider is judged last.
    PlainColliderAt({0.3f, 0, 0});
    Tap({0.1f, 0, 0});
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(spreeAtKill, 3);
    EXPECT_EQ(manager->hitSpree, 0);
}

TEST_F(ClickScriptTest, ANonClickableColliderFirstInTheQueryStillLeavesAHit) {
    StartRound();
    // The same layout as the test before with the creation order swapped: the shark is now last,
    // so the tap stays a hit and the spree goes from 0 to 1.
    PlainColliderAt({0.3f, 0, 0});
    SharkAt({0, 0, 0});
    Tap({0.1f, 0, 0});
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(manager->hitSpree, 1);
}

TEST_F(ClickScriptTest, APressBeforeTheRoundOrWhileFrozenDoesNothing) {
    test.RunFrames(1);
    // Must survive both halves of the test, which also shows that StartGame leaves the spree
    // alone.
    manager->hitSpree = 6;
    SharkAt({0, 0, 0});
    Tap({0, 0, 0});
    // Each state gets one tap on the shark and one on empty water, because a kill and a miss would
    // change different things: the first the kill count, the second the spree.
    Tap({3, 3, 0});
    manager->StartGame();
    manager->Frozen = true;
    Tap({0, 0, 0});
    Tap({3, 3, 0});
    EXPECT_EQ(kills, 0);
    EXPECT_EQ(manager->hitSpree, 6);
    EXPECT_EQ(PunchSounds(), 0u);
}

TEST_F(ClickScriptTest, HoldingThePointerDoesNotRepeat) {
    StartRound();
    Tap({3, 3, 0});
    // Half a minute of holding is not needed; a repeat on any of these 30 frames would already add
    // a second punch.
    test.RunFrames(30);
    EXPECT_EQ(PunchSounds(), 1u);
}

// Two thumbs that land in the same frame on two sharks far apart: two punches, two kills.
TEST_F(ClickScriptTest, TwoPressesInOneFrameOnTwoSharksKillBoth) {
    StartRound();
    game::Shark& left = SharkAt({-1.5f, 0, 0});
    game::Shark& right = SharkAt({1.5f, 2, 0});
    test.TapWorld({-1.5f, 0, 0});
    // Both presses are waiting when the single frame below runs, so neither may hide the other.
    test.TapWorld({1.5f, 2, 0});
    test.RunFrames(1);
    EXPECT_EQ(kills, 2);
    EXPECT_FALSE(left.Object().IsActiveSelf());
    EXPECT_FALSE(right.Object().IsActiveSelf());
    EXPECT_EQ(manager->hitSpree, 2);
    EXPECT_EQ(PunchSounds(), 2u);
}

// A finger resting on the water since an earlier frame does not keep a new one from punching.
TEST_F(ClickScriptTest, APressWhileAnotherFingerRestsKills) {
    StartRound();
    Tap({-2, -3, 0});
    test.RunFrames(20);
    game::Shark& target = SharkAt({1, 1, 0});
    Tap({1, 1, 0});
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(target.Object().IsActiveSelf());
}

// A miss and a hit in one frame are each their own punch: the miss resets the spree first.
TEST_F(ClickScriptTest, EveryPressOfAFrameIsJudgedOnItsOwn) {
    StartRound();
    manager->hitSpree = 5;
    SharkAt({1, 1, 0});
    test.TapWorld({-2, -3, 0});
    test.TapWorld({1, 1, 0});
    test.RunFrames(1);
    EXPECT_EQ(kills, 1);
    // The order shows in the result: the miss takes 5 to 0 and the kill makes it 1. Judged the
    // other way round, the spree would end at 0.
    EXPECT_EQ(manager->hitSpree, 1);
}

// With the missile card in play, about one hit in ten launches its missiles around the tap point.
class ClickScriptMissileTest : public ClickScriptTest {
protected:
    void SetUp() override {
        // Has to run first, since the lines below use the world and the attack that it creates.
        ClickScriptTest::SetUp();
        engine::SceneObject& missileTemplate = test.world.CreateTemplate("Missile");
        missile = &missileTemplate.AddComponent<game::Missile>();
        missile->initialPoolSize = 16;
        // Standing still keeps every launched missile where it started.
        missile->speed = 0;
        click->missileTemplate = missile;
        card = &test.world.CreateObject("MissileCard").AddComponent<game::MissileCard>();
        // A fraction, not a percentage: 0.1 is one hit in ten, and 1 makes every hit launch.
        card->MissileSpawnPercent = 0.1f;
        card->MissileAmount = 2;
        card->IsActive = true;
    }

    game::Missile* missile = nullptr;
    game::MissileCard* card = nullptr;
};

TEST_F(ClickScriptMissileTest, AboutOneHitInTenLaunchesTwoMissilesNearTheTap) {
    StartRound();
    EXPECT_FLOAT_EQ(click->chanceForMissile, 0.1f);
    EXPECT_EQ(click->missileAmount, 2);
    // A counting clickable stays in place after a hit, whereas a shark would be gone after the
    // first of the 300 taps.
    ClickableAt({0, 0, 0});
    int launches = 0;
    for (int tap = 0; tap < 300; ++tap) {
        // FindAll leaves out objects that are put away, so this is 0 again after each launch has
        // been cleared.
        const std::size_t before = test.world.FindAll<game::Missile>().size();
        Tap({0, 0, 0});
        const std::vector<game::Missile*> missiles = test.world.FindAll<game::Missile>();
        if (missiles.size() == before) continue;
        ++launches;
        ASSERT_EQ(missiles.size(), before + 2);
        for (std::size_t index = before; index < missiles.size(); ++index) {
            const engine::Vector3 position = missiles[index]->Object().Position();
            // Missiles start at most 0.5 from the tap on each axis; the small extra allows for
            // rounding.
            EXPECT_LE(std::abs(position.x), 0.5f + 1e-3f);
            EXPECT_LE(std::abs(position.y), 0.5f + 1e-3f);
        }
        // Put the missiles away so that the next launch is told apart.
        for (game::Missile* launched : missiles) launched->Object().SetActive(false);
    }
    // 300 taps at 0.1 give 30 launches on average with a standard deviation of about 5.2, so 16 to
    // 49 leaves room for chance while still catching a wrong rate.
    EXPECT_GT(launches, 15);
    EXPECT_LT(launches, 50);
}

TEST_F(ClickScriptMissileTest, AMissNeverLaunchesMissiles) {
    // With every hit launching, a single miss wrongly treated as a hit would show at once.
    card->MissileSpawnPercent = 1;
    StartRound();
    for (int tap = 0; tap < 20; ++tap) Tap({3, 3, 0});
    EXPECT_TRUE(test.world.FindAll<game::Missile>().empty());
}

}  // namespace
