#include "game/sharks/shark_spawner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/rendering/sprite_renderer.h"
#include "engine/storage/preferences.h"
#include "game/flow/game_manager.h"
#include "game/sharks/pool.h"
#include "game/sharks/shark.h"
#include "tests/support/test_world.h"

namespace {

using game::GameManager;
using game::Shark;
using game::SharkSpawner;

// A round scene reduced to what the spawner looks up: the game manager, a camera and the
// shark templates.
class SharkSpawnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        test.AddMainCamera();
        manager = &test.world.CreateObject("GameManager").AddComponent<GameManager>();
        spawner = &test.world.CreateObject("SharkSpawner").AddComponent<SharkSpawner>();
    }

    // The order of calls matters, because the first template added is the one used when no skin is
    // stored. Eight copies per batch keep the pools small.
    Shark& AddTemplate(const std::string& name) {
        engine::SceneObject& object = test.world.CreateTemplate(name);
        object.AddComponent<engine::SpriteRenderer>();
        Shark& shark = object.AddComponent<Shark>();
        shark.initialPoolSize = 8;
        spawner->templates.emplace_back(&shark);
        return shark;
    }

    // Starts the round at this difficulty (the manager takes its start value at its first frame).
    void StartRound(float difficulty = 1) {
        // This has to be set before the frame below, in which the manager reads it.
        manager->startDifficulty = difficulty;
        test.RunFrames(1);
        manager->StartGame();
    }

    // The spawner lowers its layer number by one for each shark, starting from 0, so after three
    // sharks it holds -3 and this returns 3.
    int SpawnCount() const { return -spawner->sortingLayerNum; }

    // Runs for `seconds` and returns the clock at every frame in which a shark was spawned.
    std::vector<double> RunAndRecordSpawns(double seconds) {
        std::vector<double> times;
        const double end = test.Time() + seconds;
        // The small tolerance keeps rounding in the summed frame times from adding one frame too
        // many.
        while (test.Time() < end - 1e-9) {
            const int before = SpawnCount();
            test.RunFrames(1);
            if (SpawnCount() != before) times.push_back(test.Time());
        }
        return times;
    }

    // Including "(Clone)" in the prefix stops a template from matching copies of another whose
    // name merely begins the same way.
    static bool IsCopyOf(const Shark& shark, const std::string& templateName) {
        return shark.Object().Name().starts_with(templateName + "(Clone)");
    }

    // The kill timer grows while a shark is in play, so the largest value belongs to the oldest.
    // Idle copies and templates do not appear, as FindAll passes over them.
    std::vector<Shark*> SharksOldestFirst() const {
        std::vector<Shark*> sharks = test.world.FindAll<Shark>();
        std::stable_sort(sharks.begin(), sharks.end(), [](Shark* a, Shark* b) { return a->killTimer > b->killTimer; });
        return sharks;
    }

    testing_support::TestWorld test;
    GameManager* manager = nullptr;
    SharkSpawner* spawner = nullptr;
};

TEST_F(SharkSpawnerTest, NothingSpawnsAndTheTimerStandsStillBeforeTheRoundStarts) {
    AddTemplate("OGShark");
    test.RunFor(20);
    EXPECT_EQ(SpawnCount(), 0);
    EXPECT_EQ(spawner->spawnTimer, 0);
    EXPECT_TRUE(test.world.FindAll<Shark>().empty());
}

TEST_F(SharkSpawnerTest, AtDifficultyOneTheFirstSharkComesAboutTwoSecondsAfterTheStart) {
    AddTemplate("OGShark");
    StartRound(1);
    const double start = test.Time();
    const std::vector<double> spawns = RunAndRecordSpawns(3);
    ASSERT_FALSE(spawns.empty());
    // At difficulty 1 the smallest threshold is 2/1 = 2 seconds. The upper bound below leaves room
    // for draws above it.
    EXPECT_GE(spawns.front() - start, 2.0 - 1e-6);
    EXPECT_LT(spawns.front() - start, 2.5);
}

struct IntervalCase {
    float difficulty;
    double smallestThreshold;
};

class SharkSpawnerIntervalTest : public SharkSpawnerTest, public ::testing::WithParamInterface<IntervalCase> {};

// The threshold is drawn every frame, so the interval sits just above the smallest threshold the
// draw can give: 2/D up to difficulty 5, then 0.4/log10(D), which jumps up just above 5.
TEST_P(SharkSpawnerIntervalTest, SpawnsFollowTheSmallestThreshold) {
    AddTemplate("OGShark");
    StartRound(GetParam().difficulty);
    const std::vector<double> spawns = RunAndRecordSpawns(6);
    // The slowest case has a mean interval below 1.1 seconds, so five sharks fit into 5.5 of the 6
    // seconds.
    ASSERT_GE(spawns.size(), 5u);
    double total = 0;
    for (std::size_t index = 1; index < spawns.size(); ++index) {
        const double interval = spawns[index] - spawns[index - 1];
        // A single interval has only a lower bound, since an unlucky run of draws can stretch it.
        // The upper bound is put on the mean.
        EXPECT_GE(interval, GetParam().smallestThreshold - 1e-6);
        total += interval;
    }
    const double mean = total / static_cast<double>(spawns.size() - 1);
    EXPECT_LT(mean, GetParam().smallestThreshold + 0.1) << "mean interval " << mean;
}

INSTANTIATE_TEST_SUITE_P(Difficulties, SharkSpawnerIntervalTest,
                         ::testing::Values(IntervalCase{2, 1.0}, IntervalCase{5, 0.4}, IntervalCase{5.01f, 0.572},
                                           IntervalCase{10, 0.4}, IntervalCase{100, 0.2}));

TEST_F(SharkSpawnerTest, WithoutAStoredSkinTheFirstTemplateIsUsedAndOGSharkIsStored) {
    // The first entry is taken without looking at its name; the next spawn looks for "OGShark".
    AddTemplate("FirstEntry");
    StartRound(5);
    // At difficulty 5 the threshold is at least 0.4 seconds, so half a second has room for one
    // attempt; a second would need 0.8.
    RunAndRecordSpawns(0.5);
    ASSERT_EQ(SpawnCount(), 1);
    EXPECT_EQ(test.world.Prefs().GetString("ActiveShark"), "OGShark");
    ASSERT_EQ(test.world.FindAll<Shark>().size(), 1u);
    EXPECT_TRUE(IsCopyOf(*test.world.FindAll<Shark>().front(), "FirstEntry"));

    // Clearing the log ties the message below to the second attempt, which looks for the "OGShark"
    // stored by the first and finds no template of that name.
    test.GetLog().Clear();
    RunAndRecordSpawns(0.5);
    EXPECT_EQ(test.world.FindAll<Shark>().size(), 1u);
    EXPECT_TRUE(test.GetLog().Contains("Active Shark Not Found"));
}

TEST_F(SharkSpawnerTest, TheStoredSkinPicksTheTemplateOfThatName) {
    AddTemplate("OGShark");
    AddTemplate("CyanShark");
    test.world.Prefs().SetString("ActiveShark", "CyanShark");
    StartRound(5);
    RunAndRecordSpawns(2);
    const std::vector<Shark*> sharks = test.world.FindAll<Shark>();
    ASSERT_GE(sharks.size(), 2u);
    for (Shark* shark : sharks) EXPECT_TRUE(IsCopyOf(*shark, "CyanShark")) << shark->Object().Name();
    EXPECT_EQ(manager->extraDifficulty, 1);
}

TEST_F(SharkSpawnerTest, ThePumpSkinDoublesTheDifficultyAddedByEveryKill) {
    AddTemplate("OGShark");
    AddTemplate("PumpShark");
    test.world.Prefs().SetString("ActiveShark", "PumpShark");
    StartRound(1);
    // The skin has no effect at the start of the round; the value changes to 2 once the first
    // shark has spawned.
    EXPECT_EQ(manager->extraDifficulty, 1);
    RunAndRecordSpawns(2.5);
    ASSERT_EQ(SpawnCount(), 1);
    EXPECT_EQ(manager->extraDifficulty, 2);
    const float before = manager->DifficultyMultiplier();
    manager->SharkKilled(1, true);
    // A kill normally adds 0.1 to the multiplier, and the doubled extra difficulty makes that 0.2.
    EXPECT_NEAR(manager->DifficultyMultiplier() - before, 0.2f, 1e-5);
}

TEST_F(SharkSpawnerTest, AnUnknownSkinSpawnsNothingAndLogsAtEveryAttempt) {
    AddTemplate("OGShark");
    test.world.Prefs().SetString("ActiveShark", "NoSuchShark");
    StartRound(5);
    // Each attempt restarts the timer, although no shark comes.
    std::size_t attempts = 0;
    for (int frame = 0; frame < 240; ++frame) {
        const float before = spawner->spawnTimer;
        test.RunFrames(1);
        // The timer only falls when an attempt resets it, so a drop between two frames marks one
        // attempt, which must match one log message.
        if (spawner->spawnTimer < before) ++attempts;
    }
    EXPECT_TRUE(test.world.FindAll<Shark>().empty());
    EXPECT_GE(attempts, 5u);
    EXPECT_EQ(test.GetLog().Count("Active Shark Not Found"), attempts);
}

TEST_F(SharkSpawnerTest, EveryNewSharkIsDrawnBehindTheEarlierOnes) {
    AddTemplate("OGShark");
    StartRound(5);
    RunAndRecordSpawns(1.5);
    const std::vector<Shark*> sharks = SharksOldestFirst();
    ASSERT_GE(sharks.size(), 3u);
    // The oldest shark has draw order 0, the next -1, then -2, and lower values are drawn further
    // back.
    for (std::size_t index = 0; index < sharks.size(); ++index)
        EXPECT_EQ(sharks[index]->Object().GetComponent<engine::SpriteRenderer>()->drawOrder, -static_cast<int>(index));
}

TEST_F(SharkSpawnerTest, SharksStartJustBeyondAScreenEdge) {
    AddTemplate("OGShark");
    // Difficulty 100 brings the threshold down to 0.2 seconds, which gives many samples in a short
    // time.
    StartRound(100);
    const float width = static_cast<float>(test.world.MainCamera()->PixelWidth());
    const float height = static_cast<float>(test.world.MainCamera()->PixelHeight());
    int left = 0;
    int right = 0;
    // Thirty sharks come in six seconds, before the first of them could bite.
    for (int spawn = 0; spawn < 30; ++spawn) {
        const int before = SpawnCount();
        // Sixty frames are one second, five times the smallest threshold. The limit makes a
        // spawner that has stopped fail the assertion below instead of looping forever.
        for (int frame = 0; frame < 60 && SpawnCount() == before; ++frame) test.RunFrames(1);
        ASSERT_EQ(SpawnCount(), before + 1);
        // The newest shark has swum for one frame step: about 20 pixels at this difficulty.
        const engine::Vector3 screen = test.world.MainCamera()->WorldToScreenPoint(SharksOldestFirst().back()->Object().Position());
        // The two sides use different height ranges. On a screen 1000 pixels high, the left side
        // allows 100 to 899 and the right side 300 to 800. The tolerance of 30 pixels in x covers
        // the distance swum in the first frame.
        if (screen.x < width / 2) {
            ++left;
            EXPECT_NEAR(screen.x, -100, 30);
            EXPECT_GE(screen.y, 100 - 0.01f);
            EXPECT_LE(screen.y, height - 101 + 0.01f);
        } else {
            ++right;
            EXPECT_NEAR(screen.x, width + 100, 30);
            EXPECT_GE(screen.y, 0.3f * height - 0.01f);
            EXPECT_LE(screen.y, 0.8f * height + 0.01f);
        }
    }
    EXPECT_GT(left, 5);
    EXPECT_GT(right, 5);
}

TEST_F(SharkSpawnerTest, TheTimerRunsOnDuringAGameOverAndTheFirstFrameAfterItSpawns) {
    AddTemplate("OGShark");
    StartRound(1);
    manager->Gameover = true;
    test.RunFor(5);
    EXPECT_EQ(SpawnCount(), 0);
    // Five seconds is well past the threshold of about 2, so the first frame without the game over
    // is enough to spawn, and only one shark comes for the whole wait.
    EXPECT_GE(spawner->spawnTimer, 4.9f);
    manager->Gameover = false;
    test.RunFrames(1);
    EXPECT_EQ(SpawnCount(), 1);
}

TEST_F(SharkSpawnerTest, APausedSpawnerKeepsItsTimer) {
    AddTemplate("OGShark");
    StartRound(1);
    // One second stays below the smallest threshold of 2, so the timer is part-way when the
    // spawner is paused.
    test.RunFor(1);
    const float timer = spawner->spawnTimer;
    spawner->Object().SetActive(false);
    test.RunFor(5);
    EXPECT_EQ(spawner->spawnTimer, timer);
    EXPECT_EQ(SpawnCount(), 0);
    spawner->Object().SetActive(true);
    // The kept second plus 1.5 makes 2.5, which passes the threshold. A timer restarted by the
    // pause would reach only 1.5 and no shark would come.
    test.RunFor(1.5);
    EXPECT_EQ(SpawnCount(), 1);
}

}  // namespace
