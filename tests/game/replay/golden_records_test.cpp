// The golden records: a few short real rounds kept with the simulation version they were played
// by and the state hash they ended on. Played back, each must come to that end as long as the
// version is the same: a change to the simulation that changes a round's result must come with a
// new simulation version, or the board's stored rounds of that version would no longer play.
//
// After such a change (and the version bumped), make them again:
//   CHOMPSTOP_MAKE_GOLDEN_RECORDS=1 build/tests/game_tests --gtest_filter='GoldenRecords.*'
// which plays them afresh with the autoplay and writes them into tests/game/replay/golden_records/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/world.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/preferences.h"
#include "engine/ui/interface_motion.h"
#include "game/autoplay/autoplay_player.h"
#include "engine/ui/interface_motion_file.h"
#include "game/replay/playback_world.h"
#include "game/replay/round_playback.h"
#include "game/replay/round_record.h"
#include "game/replay/round_recorder.h"
#include "game/scenes/round_world.h"
#include "game/scenes/scene_settings.h"
#include "game/scenes/scenes.h"
#include "support/temporary_data_directory.h"
#include "support/source_interface_motions.h"

namespace {

using game::RoundRecord;

const std::filesystem::path goldenDirectory = std::filesystem::path(CHOMPSTOP_SOURCE_DIRECTORY) / "tests/game/replay/golden_records";
const char* const makeThem =
    "CHOMPSTOP_MAKE_GOLDEN_RECORDS=1 build/tests/game_tests --gtest_filter='GoldenRecords.*' "
    "(see tests/game/replay/golden_records_test.cpp)";

bool Making() {
    const char* make = std::getenv("CHOMPSTOP_MAKE_GOLDEN_RECORDS");
    return make && std::string(make) == "1";
}

const engine::InterfaceMotions& Motions() { return testing_support::SourceInterfaceMotions(); }

// A world set up as the game and the board set one up for a round: the preferences in memory, the
// objects every scene keeps, the scenes, the recorder.
class RoundSession {
public:
    RoundSession(int screenWidth, int screenHeight, std::uint64_t seed)
        : world({.screenWidth = screenWidth, .screenHeight = screenHeight, .seed = seed,
                 .logEcho = engine::Log::Echo::Silent}) {
        world.SetDataDirectory(directory.Path());
        world.SetPreferences(std::make_unique<engine::Preferences>(world.GetLog()));
        const game::SceneSettings settings = game::SceneSettings::Embedded(world.GetLog());
        game::AddRoundWorldServices(world, settings, &Motions());
        game::RegisterScenes(world, settings);
        recorder = &world.CreateObject("Round Recorder").AddComponent<game::RoundRecorder>();
        recorder->seed = seed;
        recorder->seedGiven = true;
        recorder->keepFiles = false;
        recorder->onRoundFinished = [this](const game::RoundReport&, const RoundRecord& record) { finished.push_back(record); };
    }

    testing_support::TemporaryDataDirectory directory;
    engine::World world;
    game::RoundRecorder* recorder = nullptr;
    std::vector<RoundRecord> finished;
};

struct PlayedBack {
    bool ended = false;
    int score = 0;
    std::uint64_t startHash = 0, endHash = 0;
};

// Played as every record is played: in a world of its own.
PlayedBack PlayBack(const RoundRecord& record) {
    game::PlaybackWorld playback(record, {.motions = &Motions(), .scratchParent = {}, .logEcho = engine::Log::Echo::Silent});
    std::string error;
    EXPECT_TRUE(playback.Begin(error)) << error;
    playback.RunToEnd();
    const RoundRecord& again = playback.Replayed();
    return {playback.Ended(), again.score, again.startHash, again.endHash};
}

struct Golden {
    std::string name;
    std::string bytes;
};

std::vector<Golden> GoldenRecords() {
    std::vector<Golden> records;
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator(goldenDirectory, failure))
        if (entry.path().extension() == ".replay")
            records.push_back({entry.path().filename().string(), engine::ReadWholeFile(entry.path().string()).value_or("")});
    std::sort(records.begin(), records.end(), [](const Golden& a, const Golden& b) { return a.name < b.name; });
    return records;
}

// What is wrong with a golden record in this build, or nothing.
std::optional<std::string> Problem(const Golden& golden) {
    const std::optional<std::uint32_t> version = RoundRecord::SimulationVersionOf(golden.bytes);
    if (!version) return golden.name + " is not a sound round's record: " + RoundRecord::Problem(golden.bytes);
    if (*version != RoundRecord::SimulationVersion)
        return golden.name + " was played by simulation version " + std::to_string(*version) + " and this build's is " +
               std::to_string(RoundRecord::SimulationVersion) + ": make the golden records again with " + makeThem;
    const std::optional<RoundRecord> record = RoundRecord::Decode(golden.bytes);
    if (!record) return golden.name + " cannot be read: " + RoundRecord::Problem(golden.bytes);
    const PlayedBack played = PlayBack(*record);
    if (played.ended && played.startHash == record->startHash && played.endHash == record->endHash &&
        played.score == record->score)
        return std::nullopt;
    const std::string parted = played.startHash != record->startHash ? "began from another state"
                               : !played.ended                       ? "did not end"
                               : played.score != record->score
                                   ? "ended with score " + std::to_string(played.score) + " where it was played to " +
                                         std::to_string(record->score)
                                   : "ended with its score in another state";
    return "the simulation changed: " + golden.name + " (simulation version " + std::to_string(*version) + ") " + parted +
           ". Bump RoundRecord::SimulationVersion (game/replay/round_record.h) and make the golden records again with " +
           makeThem;
}

// Plays the rounds the golden records are made of: the autoplay on a phone's screen, at a steady
// 60 frames a second, each round given up after two minutes so that it stays short. The second
// round is paused from outside for a moment (the autoplay taps Resume), and rounds go on until
// one has had an advert served.
std::vector<Golden> MakeGoldenRecords() {
    RoundSession session(720, 1560, 25);
    auto& player = session.world.CreateObject("Autoplay").AddComponent<game::AutoplayPlayer>();
    player.roundsToPlay = 40;
    player.seed = 25;
    player.giveUpAfterSeconds = 120;
    session.world.LoadSceneNow(game::GameManager::MenuScene);
    const std::int64_t frameTicks = engine::Clock::TicksPerSecond / 60;
    const auto served = [](const RoundRecord& record) {
        return record.advertFills && std::find(record.advertFills->begin(), record.advertFills->end(), true) != record.advertFills->end();
    };
    std::optional<RoundRecord> advert;
    int roundFrames = 0;
    for (int frame = 0; frame < 5'000'000 && !advert && !session.world.IsQuitRequested(); ++frame) {
        session.world.RunFrameTicks(frameTicks);
        roundFrames = session.recorder->InRound() ? roundFrames + 1 : 0;
        if (session.finished.size() == 1 && roundFrames == 600) session.world.SetPaused(true);
        for (std::size_t index = 2; index < session.finished.size() && !advert; ++index)
            if (served(session.finished[index])) advert = session.finished[index];
    }
    EXPECT_GE(session.finished.size(), 2u);
    EXPECT_TRUE(advert) << "no round of the autoplay had an advert served";
    if (session.finished.size() < 2 || !advert) return {};
    EXPECT_FALSE(session.finished[1].pauses.empty()) << "the second round was not paused";
    return {{"advert.replay", RoundRecord::Encode(*advert)},
            {"autoplay.replay", RoundRecord::Encode(session.finished[0])},
            {"paused.replay", RoundRecord::Encode(session.finished[1])}};
}

TEST(GoldenRecords, PlayToTheirEndUnlessTheSimulationVersionChanged) {
    if (Making()) {
        // Records of this version that no longer play must not be made again under it: the
        // board's stored rounds of this version would part from their ends unnoticed.
        for (const Golden& golden : GoldenRecords())
            if (RoundRecord::SimulationVersionOf(golden.bytes) == RoundRecord::SimulationVersion) {
                if (const std::optional<std::string> problem = Problem(golden)) FAIL() << *problem;
            }
        const std::vector<Golden> made = MakeGoldenRecords();
        ASSERT_FALSE(made.empty());
        std::filesystem::create_directories(goldenDirectory);
        for (const Golden& golden : made) {
            std::string error;
            ASSERT_TRUE(engine::WriteFileAtomically((goldenDirectory / golden.name).string(), golden.bytes, &error)) << error;
        }
    }
    const std::vector<Golden> records = GoldenRecords();
    ASSERT_GE(records.size(), 3u) << "no golden records in " << goldenDirectory << ": make them with " << makeThem;
    for (const Golden& golden : records)
        if (const std::optional<std::string> problem = Problem(golden)) ADD_FAILURE() << *problem;
}

// What they stand for: a round paused from outside and resumed, and one with an advert served.
TEST(GoldenRecords, HoldAPauseAndAnAdvert) {
    bool paused = false, advert = false;
    for (const Golden& golden : GoldenRecords()) {
        const std::optional<RoundRecord> record = RoundRecord::Decode(golden.bytes);
        if (!record) continue;
        paused = paused || !record->pauses.empty();
        advert = advert || (record->advertFills &&
                            std::find(record->advertFills->begin(), record->advertFills->end(), true) != record->advertFills->end());
    }
    EXPECT_TRUE(paused);
    EXPECT_TRUE(advert);
}

}  // namespace
