#include "game/replay/round_recorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/adverts/local_advert_service.h"
#include "engine/http/http_service.h"
#include "engine/storage/atomic_file.h"
#include "engine/ui/interface_input.h"
#include "game/autoplay/autoplay_player.h"
#include "game/flow/game_manager.h"
#include "game/replay/round_playback.h"
#include "game/scenes/scenes.h"
#include "game/sharks/pool.h"
#include "support/temporary_data_directory.h"
#include "support/test_world.h"

namespace {

struct FinishedRound {
    std::string line;
    game::RoundRecord record;
};

// A world built as the game builds one, on a phone-sized screen that is not the reference one:
// the interface input, the platform services (no network), the recorder, then the scenes.
class Session {
public:
    explicit Session(std::uint64_t seed) : test(seed) {
        game::Pool::ResetRegistry();
        engine::World& world = test.world;
        world.SetScreenSize(720, 1560);
        world.SetDataDirectory(directory.Path());
        engine::SceneObject& interface = world.CreateObject("Interface Input");
        interface.KeepAcrossScenes();
        interface.AddComponent<engine::InterfaceInput>();
        engine::SceneObject& services = world.CreateObject("Platform Services");
        services.KeepAcrossScenes();
        services.AddComponent<engine::HttpService>();
        services.AddComponent<engine::LocalAdvertService>();
        game::RegisterScenes(world, game::SceneSettings::Embedded(test.GetLog()));
        recorder = &world.CreateObject("Round Recorder").AddComponent<game::RoundRecorder>();
        recorder->seed = seed;
        recorder->onRoundFinished = [this](const game::RoundReport& report, const game::RoundRecord& record) {
            finished.push_back({report.ToJson(), record});
        };
    }

    // The autoplay plays `rounds` rounds from the menu.
    void Autoplay(int rounds) {
        auto& player = test.world.CreateObject("Autoplay").AddComponent<game::AutoplayPlayer>();
        player.roundsToPlay = rounds;
        player.seed = 99;
        test.world.LoadSceneNow(game::GameManager::MenuScene);
        for (int frame = 0; frame < 200'000 && static_cast<int>(finished.size()) < rounds; ++frame) test.RunFrames(1);
    }

    // Plays a record back; answers the frame hashes.
    std::vector<std::uint64_t> PlayBack(const game::RoundRecord& record) {
        game::RoundPlayback playback(record);
        std::string error;
        EXPECT_TRUE(playback.Begin(test.world, *recorder, error)) << error;
        std::vector<std::uint64_t> hashes;
        while (const std::optional<std::int64_t> ticks = playback.NextFrame(test.world)) {
            test.world.RunFrameTicks(*ticks);
            hashes.push_back(test.world.StateHash());
        }
        return hashes;
    }

    testing_support::TemporaryDataDirectory directory;
    testing_support::TestWorld test;
    game::RoundRecorder* recorder = nullptr;
    std::vector<FinishedRound> finished;
};

std::vector<FinishedRound> RecordRounds(int rounds, std::string& lastFile, std::string& bestFile) {
    Session session(5);
    session.Autoplay(rounds);
    lastFile = engine::ReadWholeFile(game::RoundRecorder::LastRoundPath(session.test.world)).value_or("");
    bestFile = engine::ReadWholeFile(game::RoundRecorder::BestRoundPath(session.test.world)).value_or("");
    return std::move(session.finished);
}

TEST(RoundRecorder, EveryRoundPlaysBackToTheSameLineAndStateAndTheLastAndBestAreKept) {
    std::string lastFile, bestFile;
    const std::vector<FinishedRound> rounds = RecordRounds(2, lastFile, bestFile);
    ASSERT_EQ(rounds.size(), 2u);
    // The second round starts from what the first left behind (the clock, the long-lived objects).
    for (const FinishedRound& round : rounds) {
        Session playback(1);
        const std::vector<std::uint64_t> hashes = playback.PlayBack(round.record);
        ASSERT_EQ(playback.finished.size(), 1u) << round.line;
        const FinishedRound& again = playback.finished.front();
        EXPECT_EQ(again.line, round.line);
        EXPECT_EQ(again.record.startHash, round.record.startHash) << round.line;
        EXPECT_EQ(again.record.endHash, round.record.endHash) << round.line;
        EXPECT_EQ(again.record.presses, round.record.presses) << round.line;
        EXPECT_EQ(hashes.size(), round.record.FrameCount());
        EXPECT_GT(round.record.presses.size(), 20u) << round.line;
        // Playing back keeps nothing in the data directory.
        EXPECT_FALSE(engine::FileExists(game::RoundRecorder::LastRoundPath(playback.test.world)));
    }
    EXPECT_EQ(lastFile, game::RoundRecord::Encode(rounds[1].record));
    const game::RoundRecord& best = rounds[0].record.score >= rounds[1].record.score ? rounds[0].record : rounds[1].record;
    EXPECT_EQ(bestFile, game::RoundRecord::Encode(best));
}

TEST(RoundRecorder, APlaybackFromAnotherStartOrWithAnotherPressPartsFromTheRecord) {
    std::string lastFile, bestFile;
    const std::vector<FinishedRound> rounds = RecordRounds(1, lastFile, bestFile);
    ASSERT_EQ(rounds.size(), 1u);
    game::RoundRecord otherStart = rounds[0].record;
    otherStart.random[0] ^= 1;
    game::RoundRecord otherPress = rounds[0].record;
    otherPress.presses[otherPress.presses.size() / 2].x += 8 * 300;
    {
        Session playback(1);
        playback.PlayBack(otherStart);
        EXPECT_NE(playback.recorder->Record().startHash, rounds[0].record.startHash);
    }
    {
        Session playback(1);
        playback.PlayBack(otherPress);
        // The edited round may end early, and a later recorded press start a round of the
        // player's own: the played-back round is the first one.
        const game::RoundRecord& played = playback.finished.empty() ? playback.recorder->Record() : playback.finished.front().record;
        EXPECT_EQ(played.startHash, rounds[0].record.startHash);
        EXPECT_NE(played.endHash, rounds[0].record.endHash);
    }
}

}  // namespace
