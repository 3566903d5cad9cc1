// A round's start is rebuilt from the player's choices alone: every start a real session makes
// (a fresh install, later rounds, after a revive and an advert, after the pump skin, a level
// reached) is one the rebuild accepts, and the starts no game makes are named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/world.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/preferences.h"
#include "engine/ui/interface_motion_file.h"
#include "game/autoplay/autoplay_player.h"
#include "game/cards/unlock_pump_card.h"
#include "game/menus/select_shark_type.h"
#include "game/progression/level.h"
#include "game/progression/level_info.h"
#include "game/replay/playback_world.h"
#include "game/replay/round_recorder.h"
#include "game/replay/round_start.h"
#include "game/scenes/round_world.h"
#include "game/scenes/scene_settings.h"
#include "game/scenes/scenes.h"
#include "support/temporary_data_directory.h"
#include "support/source_interface_motions.h"

namespace {

using game::RoundRecord;
using game::RoundStart;

const engine::InterfaceMotions& Motions() { return testing_support::SourceInterfaceMotions(); }

struct Session {
    int width = 720, height = 1560;
    std::uint64_t seed = 1;
    int rounds = 4;
    // Saved before the game starts: the level file and the preferences.
    game::LevelInfo level;
    std::string skin;
    bool pumpUnlocked = false;
    // Changes the chosen skin once this many rounds have ended.
    int switchSkinAfter = -1;
    std::string switchTo;
};

// The autoplay's session, played as the game plays one: menu, rounds, post-round screens, with
// the menu left to run between them as long as the autoplay takes.
std::vector<RoundRecord> Play(const Session& setup) {
    testing_support::TemporaryDataDirectory directory;
    engine::World world({.screenWidth = setup.width, .screenHeight = setup.height, .seed = setup.seed,
                         .logEcho = engine::Log::Echo::Silent});
    world.SetDataDirectory(directory.Path());
    world.SetPreferences(std::make_unique<engine::Preferences>(world.GetLog()));
    std::string error;
    EXPECT_TRUE(engine::WriteFileAtomically(game::Level::FilePath(world), game::LevelInfo::Encode(setup.level), &error)) << error;
    if (!setup.skin.empty()) world.Prefs().SetString(game::SelectSharkType::SharkPlayerPref, setup.skin);
    if (setup.pumpUnlocked) world.Prefs().SetInt(game::UnlockPumpCard::UnlockedPumpKey, 1);
    const game::SceneSettings settings = game::SceneSettings::Embedded(world.GetLog());
    game::AddRoundWorldServices(world, settings, &Motions());
    game::RegisterScenes(world, settings);
    auto& recorder = world.CreateObject("Round Recorder").AddComponent<game::RoundRecorder>();
    recorder.seed = setup.seed;
    recorder.seedGiven = true;
    recorder.keepFiles = false;
    std::vector<RoundRecord> finished;
    recorder.onRoundFinished = [&](const game::RoundReport&, const RoundRecord& record) {
        finished.push_back(record);
        if (static_cast<int>(finished.size()) == setup.switchSkinAfter)
            world.Prefs().SetString(game::SelectSharkType::SharkPlayerPref, setup.switchTo);
    };
    auto& player = world.CreateObject("Autoplay").AddComponent<game::AutoplayPlayer>();
    player.roundsToPlay = setup.rounds;
    player.seed = setup.seed;
    player.giveUpAfterSeconds = 60;
    world.LoadSceneNow(game::GameManager::MenuScene);
    const std::int64_t frameTicks = engine::Clock::TicksPerSecond / 60;
    for (int frame = 0; frame < 2'000'000 && static_cast<int>(finished.size()) < setup.rounds && !world.IsQuitRequested(); ++frame)
        world.RunFrameTicks(frameTicks);
    EXPECT_EQ(static_cast<int>(finished.size()), setup.rounds);
    return finished;
}

bool PlaysAsRecorded(const RoundRecord& record) {
    game::PlaybackWorld playback(record, {.motions = &Motions(), .scratchParent = {}, .logEcho = engine::Log::Echo::Silent});
    std::string error;
    if (!playback.Begin(error)) return false;
    playback.RunToEnd();
    return playback.Check() == game::PlaybackWorld::Verdict::AsRecorded;
}

TEST(RoundStart, EveryStartARealSessionMakesIsRebuiltFromItsChoices) {
    std::vector<Session> sessions(3);
    // A fresh install: the first round before any skin was chosen, then the rounds after it,
    // with their revives and adverts and the menu run between them.
    sessions[0].seed = 3;
    sessions[0].rounds = 6;
    // A player of level 25 on a narrow phone, the pump skin played, then another skin: the
    // pump's doubled difficulty growth stays for the rest of the run.
    sessions[1].width = 360;
    sessions[1].height = 1440;
    sessions[1].seed = 8;
    sessions[1].rounds = 3;
    sessions[1].level = {25, 40};
    sessions[1].skin = "PumpShark";
    sessions[1].pumpUnlocked = true;
    sessions[1].switchSkinAfter = 1;
    sessions[1].switchTo = "RedShark";
    // A desktop window.
    sessions[2].width = 1280;
    sessions[2].height = 800;
    sessions[2].seed = 5;
    sessions[2].rounds = 2;
    sessions[2].level = {60, 0};
    sessions[2].skin = "AntiShark";
    bool afterAdvert = false, afterPump = false;
    for (const Session& session : sessions) {
        const std::vector<RoundRecord> records = Play(session);
        for (std::size_t index = 0; index < records.size(); ++index) {
            const RoundRecord& record = records[index];
            SCOPED_TRACE("seed " + std::to_string(session.seed) + ", round " + std::to_string(index + 1));
            EXPECT_EQ(RoundStart::Problem(record), "");
            EXPECT_EQ(record.game, RoundStart::CarriedFor(record.game.extraDifficulty));
            EXPECT_TRUE(PlaysAsRecorded(record));
            if (index > 0 && records[index - 1].advertFills &&
                std::find(records[index - 1].advertFills->begin(), records[index - 1].advertFills->end(), true) !=
                    records[index - 1].advertFills->end())
                afterAdvert = true;
            if (record.skin != "PumpShark" && record.game.extraDifficulty == 2) afterPump = true;
        }
    }
    EXPECT_TRUE(afterAdvert) << "no round began after one that had an advert served";
    EXPECT_TRUE(afterPump) << "no round began after the pump skin was played";
}

// Starts no game makes, each changed from a real one: the rebuild names what differs.
TEST(RoundStart, NamesWhatAStartNoGameMakesCarries) {
    Session session;
    session.seed = 2;
    session.rounds = 1;
    session.level = {12, 3};
    const std::vector<RoundRecord> played = Play(session);
    ASSERT_FALSE(played.empty());
    const RoundRecord& real = played.front();
    ASSERT_EQ(RoundStart::Problem(real), "");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinite = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        void (*change)(RoundRecord&);
        const char* named;
    };
    const std::vector<std::pair<float, const char*>> growths = {{0, "a difficulty growth of 0"},
                                                               {nan, "a difficulty growth of nan"},
                                                               {infinite, "a difficulty growth of inf"},
                                                               {1.5f, "a difficulty growth of 1.5"}};
    for (const auto& [growth, named] : growths) {
        RoundRecord record = real;
        record.game.extraDifficulty = growth;
        EXPECT_EQ(RoundStart::Problem(record).rfind(named, 0), 0u) << RoundStart::Problem(record);
    }
    const std::vector<Case> cases = {
        {"the pump's growth without its card", [](RoundRecord& r) { r.game.extraDifficulty = 2; }, "a difficulty growth of 2"},
        {"a score multiplier", [](RoundRecord& r) { r.game.scoreMult = 1000; }, "a score multiplier of 1000"},
        {"a score", [](RoundRecord& r) { r.game.localScore = 2'000'000'000; }, "a score of 2000000000"},
        {"a hit spree", [](RoundRecord& r) { r.game.hitSpree = 1'000'000; }, "a hit spree of 1000000"},
        {"a difficulty", [](RoundRecord& r) { r.game.difficultyMultiplier = 100; }, "a difficulty of 100"},
        {"a difficulty of not a number", [](RoundRecord& r) { r.game.difficultyMultiplier = std::nanf(""); }, "a difficulty of nan"},
        {"the game over the game resets", [](RoundRecord& r) { r.game.gameover = true; }, "a game over flag set"},
        {"the revive the game resets", [](RoundRecord& r) { r.game.watchedVideo = true; }, "a revive flag set"},
        {"the gun", [](RoundRecord& r) { r.gunActive = true; }, "a gun carried"},
        {"an advert on screen", [](RoundRecord& r) { r.advert.state = engine::LocalAdvertService::State::Showing; }, "an advert on screen"},
        {"an advert shown later", [](RoundRecord& r) { r.advert.shownAt = engine::Clock::TicksToSeconds(r.startTicks) + 1; }, "an advert shown after"},
        {"a skin the level has not opened", [](RoundRecord& r) { r.skin = "AntiShark"; }, "the skin AntiShark opens at level 60"},
        {"the pump skin without its card", [](RoundRecord& r) { r.skin = "PumpShark"; }, "the skin PumpShark comes with its card"},
        {"no such skin", [](RoundRecord& r) { r.skin = "MegaShark"; }, "no skin is called"},
        {"a sea the level has not opened", [](RoundRecord& r) { r.background = "BloodMoon"; }, "the sea BloodMoon opens at level 60"},
        {"experience past the level", [](RoundRecord& r) { r.experience = 845; }, "experience of 845 at level 12"},
        {"a safe area of most of the screen", [](RoundRecord& r) { r.safeArea.top = r.screenHeight; }, "a safe area"},
    };
    for (const Case& test : cases) {
        RoundRecord record = real;
        test.change(record);
        const std::string problem = RoundStart::Problem(record);
        EXPECT_EQ(problem.rfind(test.named, 0), 0u) << test.what << ": " << problem;
    }
}


// A playback builds what the long-lived objects carry as the game does: what a record claims for
// it changes nothing of how the round plays, only the pump skin's growth, which is the player's.
TEST(RoundStart, APlaybackBeginsFromTheRebuiltStartWhateverTheRecordClaims) {
    Session session;
    session.seed = 4;
    session.rounds = 1;
    const std::vector<RoundRecord> played = Play(session);
    ASSERT_FALSE(played.empty());
    RoundRecord claimed = played.front();
    claimed.game.hitSpree = 1'000'000;
    claimed.game.scoreMult = 10;
    claimed.game.gameover = true;
    claimed.gunActive = true;
    EXPECT_TRUE(PlaysAsRecorded(claimed));
    RoundRecord pumped = played.front();
    pumped.game.extraDifficulty = 2;
    EXPECT_FALSE(PlaysAsRecorded(pumped)) << "the growth is the player's, and part of the start";
}

}  // namespace
