#include "game/replay/playback_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/storage/atomic_file.h"
#include "game/autoplay/autoplay_player.h"
#include "game/flow/game_manager.h"
#include "game/replay/round_recorder.h"
#include "game/scenes/round_world.h"
#include "game/scenes/scene_settings.h"
#include "game/scenes/scenes.h"
#include "support/temporary_data_directory.h"
#include "support/test_world.h"

namespace {

// A world played by the autoplay, built as the game builds one, that keeps every round it finishes.
class PlayedWorld {
public:
    explicit PlayedWorld(std::uint64_t seed) : test(seed) {
        engine::World& world = test.world;
        world.SetScreenSize(720, 1560);
        world.SetDataDirectory(directory.Path());
        const game::SceneSettings settings = game::SceneSettings::Embedded(test.GetLog());
        game::AddRoundWorldServices(world, settings, nullptr);
        game::RegisterScenes(world, settings);
        auto& recorder = world.CreateObject("Round Recorder").AddComponent<game::RoundRecorder>();
        recorder.seed = seed;
        recorder.onRoundFinished = [this](const game::RoundReport&, const game::RoundRecord& record) { rounds.push_back(record); };
        auto& player = world.CreateObject("Autoplay").AddComponent<game::AutoplayPlayer>();
        player.roundsToPlay = 1;
        player.seed = seed + 90;
        world.LoadSceneNow(game::GameManager::MenuScene);
    }
    bool Done() const { return !rounds.empty(); }
    void RunFrame() { test.RunFrames(1); }

    testing_support::TemporaryDataDirectory directory;
    testing_support::TestWorld test;
    std::vector<game::RoundRecord> rounds;
};

game::RoundRecord RecordRound(std::uint64_t seed) {
    PlayedWorld played(seed);
    for (int frame = 0; frame < 200'000 && !played.Done(); ++frame) played.RunFrame();
    EXPECT_TRUE(played.Done()) << "the autoplay finished no round on seed " << seed;
    return played.Done() ? played.rounds.front() : game::RoundRecord{};
}

struct Result {
    int score = 0;
    std::uint64_t endHash = 0;
    std::vector<std::uint64_t> frameHashes;
    game::PlaybackWorld::Verdict verdict = game::PlaybackWorld::Verdict::DidNotEnd;
};

Result ResultOf(game::PlaybackWorld& playback) {
    return {playback.Replayed().score, playback.Replayed().endHash, {}, playback.Check()};
}

Result PlayAlone(const game::RoundRecord& record) {
    game::PlaybackWorld playback(record, {});
    std::string error;
    EXPECT_TRUE(playback.Begin(error)) << error;
    Result result;
    while (playback.RunNextFrame()) result.frameHashes.push_back(playback.World().StateHash());
    Result ended = ResultOf(playback);
    ended.frameHashes = std::move(result.frameHashes);
    return ended;
}

class PlaybackWorldTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        first = new game::RoundRecord(RecordRound(5));
        second = new game::RoundRecord(RecordRound(8));
    }
    static void TearDownTestSuite() {
        delete first;
        delete second;
    }
    static game::RoundRecord* first;
    static game::RoundRecord* second;
};
game::RoundRecord* PlaybackWorldTest::first = nullptr;
game::RoundRecord* PlaybackWorldTest::second = nullptr;

// Two recorded rounds played at once on one thread, a frame of one and then a frame of the other,
// come out frame by frame as each does alone: neither world sees the other's managers, pools,
// random source or files.
TEST_F(PlaybackWorldTest, TwoRoundsPlayedSideBySideOnOneThreadComeOutAsEachAlone) {
    ASSERT_NE(first->endHash, second->endHash) << "the two rounds must differ for the case to show anything";
    const Result firstAlone = PlayAlone(*first);
    const Result secondAlone = PlayAlone(*second);
    EXPECT_EQ(firstAlone.verdict, game::PlaybackWorld::Verdict::AsRecorded);
    EXPECT_EQ(secondAlone.verdict, game::PlaybackWorld::Verdict::AsRecorded);
    EXPECT_EQ(firstAlone.score, first->score);
    EXPECT_EQ(secondAlone.score, second->score);

    game::PlaybackWorld one(*first, {});
    game::PlaybackWorld other(*second, {});
    std::string error;
    ASSERT_TRUE(one.Begin(error)) << error;
    ASSERT_TRUE(other.Begin(error)) << error;
    std::vector<std::uint64_t> oneHashes, otherHashes;
    for (bool oneRan = true, otherRan = true; oneRan || otherRan;) {
        if ((oneRan = one.RunNextFrame())) oneHashes.push_back(one.World().StateHash());
        if ((otherRan = other.RunNextFrame())) otherHashes.push_back(other.World().StateHash());
    }
    const Result oneTogether = ResultOf(one);
    const Result otherTogether = ResultOf(other);
    EXPECT_EQ(oneTogether.verdict, game::PlaybackWorld::Verdict::AsRecorded);
    EXPECT_EQ(otherTogether.verdict, game::PlaybackWorld::Verdict::AsRecorded);
    EXPECT_EQ(oneTogether.score, firstAlone.score);
    EXPECT_EQ(otherTogether.score, secondAlone.score);
    EXPECT_EQ(oneTogether.endHash, firstAlone.endHash);
    EXPECT_EQ(otherTogether.endHash, secondAlone.endHash);
    EXPECT_EQ(oneHashes, firstAlone.frameHashes);
    EXPECT_EQ(otherHashes, secondAlone.frameHashes);
}

// A round being played while a record plays beside it is the round it is alone, to the bit.
TEST_F(PlaybackWorldTest, ARecordPlayedBesideAWorldBeingPlayedLeavesThatWorldsRoundAsItIs) {
    PlayedWorld played(5);
    game::PlaybackWorld playback(*second, {});
    std::string error;
    ASSERT_TRUE(playback.Begin(error)) << error;
    for (int frame = 0; frame < 200'000 && !played.Done(); ++frame) {
        played.RunFrame();
        playback.RunNextFrame();
    }
    ASSERT_TRUE(played.Done());
    EXPECT_EQ(played.rounds.front().endHash, first->endHash);
    EXPECT_EQ(played.rounds.front().score, first->score);
    playback.RunToEnd();
    EXPECT_EQ(playback.Check(), game::PlaybackWorld::Verdict::AsRecorded);
    // The played world's files are its own: the playback wrote none of them.
    EXPECT_EQ(engine::ReadWholeFile(game::RoundRecorder::LastRoundPath(played.test.world)),
              game::RoundRecord::Encode(played.rounds.front()));
}

// The check after the last frame tells a faithful playback from one that began elsewhere, one
// that parted on the way and one whose frames ran out before its end.
TEST_F(PlaybackWorldTest, TheCheckTellsHowARecordPartedFromItsRound) {
    game::RoundRecord otherStart = *first;
    otherStart.random[0] ^= 1;
    game::RoundRecord otherPress = *first;
    // A tap in mid-round moved onto the pause button (the screen is 1080 × 2340 reference units).
    game::RoundRecord::Press& moved = otherPress.presses[otherPress.presses.size() / 2];
    moved.x = 8 * (1080 - 100);
    moved.y = 8 * (2340 - 100);
    game::RoundRecord cutShort = *first;
    cutShort.frames.resize(cutShort.frames.size() / 2);
    struct Case {
        const char* name;
        const game::RoundRecord& record;
        std::vector<game::PlaybackWorld::Verdict> expected;
    };
    using Verdict = game::PlaybackWorld::Verdict;
    for (const Case& each : {Case{"as recorded", *first, {Verdict::AsRecorded}},
                             Case{"another start", otherStart, {Verdict::OtherStart}},
                             // A moved press may end the round elsewhere or leave it unfinished.
                             Case{"another press", otherPress, {Verdict::PlayedDifferently, Verdict::DidNotEnd}},
                             Case{"cut short", cutShort, {Verdict::DidNotEnd}}}) {
        game::PlaybackWorld playback(each.record, {});
        std::string error;
        ASSERT_TRUE(playback.Begin(error)) << each.name << ": " << error;
        playback.RunToEnd();
        const Verdict verdict = playback.Check();
        EXPECT_NE(std::find(each.expected.begin(), each.expected.end(), verdict), each.expected.end())
            << each.name << ": " << game::PlaybackWorld::Explain(verdict);
    }
}

// A playback whose files have no room says so and plays nothing.
TEST(PlaybackWorld, AScratchFolderThatCannotBeMadeIsAnErrorAndNoFrameRuns) {
    testing_support::TemporaryDataDirectory directory;
    ASSERT_TRUE(engine::WriteFileAtomically(directory.Path() + "/a-file", "not a folder"));
    game::RoundRecord record;
    record.frames.push_back({.ticks = 1000, .count = 10});
    game::PlaybackWorld playback(record, {.motions = nullptr, .scratchParent = directory.Path() + "/a-file/below", .logEcho = engine::Log::Echo::Silent});
    std::string error;
    EXPECT_FALSE(playback.Begin(error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(playback.RunNextFrame());
    EXPECT_EQ(playback.Check(), game::PlaybackWorld::Verdict::DidNotEnd);
}

}  // namespace
