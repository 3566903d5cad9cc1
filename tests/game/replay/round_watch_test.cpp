#include "game/flow/game_identity.h"
#include "game/replay/round_watch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/adverts/local_advert_service.h"
#include "engine/http/http_service.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/interface_input.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/autoplay/autoplay_player.h"
#include "game/flow/game_manager.h"
#include "game/highscores/board_replays.h"
#include "game/highscores/ui_board_watch.h"
#include "game/highscores/ui_score_board_mode.h"
#include "game/menus/ui_watch_notice.h"
#include "game/replay/round_recorder.h"
#include "game/scenes/round_world.h"
#include "game/scenes/scenes.h"
#include "game/effects/fade_panel.h"
#include "support/fake_presenter.h"
#include "support/scripted_http_client.h"
#include "support/temporary_data_directory.h"
#include "support/test_world.h"

namespace {

using Files = std::map<std::string, std::string>;

// Every file of the data directory with its bytes.
Files FilesIn(const std::string& directory) {
    Files files;
    // A file that can't be read is entered as "?", so its path still takes part when two snapshots
    // are compared.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory))
        if (entry.is_regular_file()) files[entry.path().string()] = engine::ReadWholeFile(entry.path().string()).value_or("?");
    return files;
}

// The game as the program builds it, with the board answered by a scripted client, on a phone
// of another shape than the rounds it watches may have been played on, shown by a presenter as
// a window or a page shows it.
class Session {
public:
    Session() {
        engine::World& world = test.world;
        world.SetScreenSize(720, 1560);
        world.SetSafeArea({.left = 0, .top = 60, .right = 0, .bottom = 30});
        world.SetDataDirectory(directory.Path());
        world.SetPreferences(std::make_unique<engine::Preferences>(world.GetLog(), directory.Path() + "/preferences",
                                                                 game::GameIdentity().preferencesHeader));
        game::SceneSettings settings = game::SceneSettings::Embedded(test.GetLog());
        settings.leaderboard = game::LeaderboardSettings{"http://board.test/lb/", std::string(44, 'w'), std::string(24, 'a')};
        game::AddRoundWorldServices(world, settings, nullptr).http.client = http;
        game::RegisterScenes(world, settings);
        recorder = &world.CreateObject("Round Recorder").AddComponent<game::RoundRecorder>();
        recorder->onRoundFinished = [this](const game::RoundReport& report, const game::RoundRecord& record) {
            finished.push_back(record);
            lines.push_back(report.ToJson());
        };
        world.LoadSceneNow(game::GameManager::MenuScene);
        RunFor(0.5);
    }

    // Display frames: the watched world's while one is shown, the player's otherwise.
    void RunFrames(std::int64_t frames) { presenter->RunFrames(test.driver, frames); }
    void RunFor(double seconds) { presenter->RunFor(test.driver, seconds); }

    // The bot plays one round, which becomes the best one; then the menu.
    game::RoundRecord PlayOneRound() {
        engine::SceneObject& bot = test.world.CreateObject("Autoplay");
        auto& player = bot.AddComponent<game::AutoplayPlayer>();
        player.roundsToPlay = 1;
        player.seed = 3;
        for (int frame = 0; frame < 200'000 && finished.empty(); ++frame) test.RunFrames(1);
        test.world.Destroy(bot);
        test.world.LoadScene(game::GameManager::MenuScene);
        RunFor(0.5);
        EXPECT_EQ(finished.size(), 1u);
        return finished.empty() ? game::RoundRecord{} : finished.front();
    }

    game::RoundWatch& Watch() { return *test.world.FindFirst<game::RoundWatch>(); }

    // Null means not on offer, whether the object is missing, inactive in the hierarchy or without
    // a button. The tests lean on this to tell which controls the player could use.
    engine::Button* Control(const std::string& name) {
        engine::SceneObject* object = test.world.FindObject(name);
        return object && object->IsActiveInHierarchy() ? object->GetComponent<engine::Button>() : nullptr;
    }
    bool Press(const std::string& name) {
        engine::Button* button = Control(name);
        return button && button->Press();
    }

    // Runs until the watch that is starting or running is over, and the menu's curtain is up.
    void RunWatch() {
        bool began = false;
        for (int frame = 0; frame < 100'000; ++frame) {
            RunFrames(1);
            began = began || Watch().Watching();
            if (began && !Watch().Watching()) break;
        }
        EXPECT_TRUE(began);
        RunFor(1);
    }

    // Runs until the presenter shows the watched world (the menu has faded out).
    bool RunUntilShown() {
        for (int frame = 0; frame < 600 && !presenter->Showing(); ++frame) RunFrames(1);
        return presenter->Showing();
    }

    testing_support::TemporaryDataDirectory directory;
    testing_support::TestWorld test{11};
    std::shared_ptr<testing_support::ScriptedHttpClient> http = std::make_shared<testing_support::ScriptedHttpClient>();
    game::RoundRecorder* recorder = nullptr;
    std::vector<game::RoundRecord> finished;
    std::vector<std::string> lines;
    std::optional<testing_support::FakePresenter> presenter{std::in_place, test.world};
};

// What the player's world is at a moment: its whole state, the clock's course and its files.
struct Snapshot {
    std::uint64_t hash = 0;
    std::uint64_t frameIndex = 0;
    Files files;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(Session& session) {
    return {session.test.world.StateHash(), session.test.world.GetClock().FrameIndex(), FilesIn(session.directory.Path())};
}

// Counts URLs holding /add/, each adding 0 or 1. A test that opens the board needs this instead of
// the total, because reading the board and fetching a replay are requests too.
int ScoresSent(const testing_support::ScriptedHttpClient& http) {
    int sent = 0;
    for (const std::string& url : http.Urls()) sent += url.find("/add/") != std::string::npos;
    return sent;
}

TEST(RoundWatch, TheBestRoundPlaysToItsRecordedEndInAWorldOfItsOwnAndThePlayersIsUntouched) {
    Session session;
    EXPECT_EQ(session.Control("Best Round"), nullptr) << "offered before there is a best round";
    const game::RoundRecord best = session.PlayOneRound();
    ASSERT_GT(best.FrameCount(), 100u);
    ASSERT_NE(session.Control("Best Round"), nullptr) << "not offered with a best round";
    // The player has chosen another skin since; the watched round shows the one it was played with.
    session.test.world.Prefs().SetString("ActiveShark", "CyanShark");
    const Files before = FilesIn(session.directory.Path());
    const std::size_t requestsBefore = session.http->Urls().size();

    ASSERT_TRUE(session.Press("Best Round"));
    ASSERT_TRUE(session.RunUntilShown());
    // The player's world as the watch found it once the menu had faded out, and as the watch
    // gives it back, before anything of it runs again.
    const Snapshot shown = Take(session);
    std::optional<Snapshot> closing;
    session.presenter->onClosing = [&] { closing = Take(session); };
    const engine::World* watched = session.Watch().WatchedWorld();
    ASSERT_NE(watched, nullptr);
    EXPECT_NE(watched, &session.test.world);
    EXPECT_EQ(watched->ScreenWidth(), best.screenWidth);
    EXPECT_EQ(watched->ScreenHeight(), best.screenHeight);
    session.RunWatch();

    // It played exactly as recorded, to its own end...
    EXPECT_EQ(session.Watch().LastVerdict(), game::PlaybackWorld::Verdict::AsRecorded);
    EXPECT_EQ(session.Watch().LastReport().ToJson(), session.lines.front());
    EXPECT_EQ(session.Watch().LastReport().score, best.score);
    ASSERT_TRUE(closing.has_value());
    EXPECT_EQ(*closing, shown) << "the player's world changed while the round was watched";
    // ...and was neither kept, nor handed on, nor sent, nor saved.
    EXPECT_EQ(session.finished.size(), 1u);
    EXPECT_EQ(FilesIn(session.directory.Path()), before);
    EXPECT_EQ(session.http->Urls().size(), requestsBefore);
    EXPECT_EQ(session.test.world.Prefs().GetString("ActiveShark"), "CyanShark");
    EXPECT_EQ(session.test.world.ScreenWidth(), 720);
    EXPECT_EQ(session.test.world.SafeArea().top, 60);
    // The menu as it was left, its curtain lifted.
    EXPECT_EQ(session.test.world.ActiveSceneIndex(), game::GameManager::MenuScene);
    EXPECT_NE(session.Control("Play"), nullptr) << "not back on the menu's home page";
    EXPECT_LE(session.test.world.FindFirst<game::FadePanel>()->alpha, 0) << "the menu is still behind its curtain";

    // The next round is the player's own again: recorded, kept and handed on.
    session.finished.clear();
    session.PlayOneRound();
    EXPECT_NE(engine::ReadWholeFile(game::RoundRecorder::LastRoundPath(session.test.world)), before.at(game::RoundRecorder::LastRoundPath(session.test.world)));
}

TEST(RoundWatch, APressLeavesTheWatchWithTheSceneChangeSoundAndThePauseKeyHoldsIt) {
    Session session;
    session.PlayOneRound();
    const Files before = FilesIn(session.directory.Path());
    const int sent = ScoresSent(*session.http);
    const std::size_t playsBefore = session.test.Audio().TotalPlays();
    ASSERT_TRUE(session.Watch().WatchBestRound());
    ASSERT_TRUE(session.RunUntilShown());
    const Snapshot shown = Take(session);
    std::optional<Snapshot> closing;
    session.presenter->onClosing = [&] { closing = Take(session); };
    session.RunFrames(120);
    ASSERT_TRUE(session.Watch().Watching());
    engine::World& watched = *session.Watch().WatchedWorld();
    const engine::SceneObject* banner = watched.FindObject("Watch Banner");
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->IsActiveInHierarchy()) << "nothing tells the viewer that a press leaves";
    EXPECT_EQ(session.test.world.FindObject("Watch Banner"), nullptr);

    // The pause key holds the watched round's frames; it goes on from the same frame.
    const std::uint64_t heldAt = watched.GetClock().FrameIndex();
    session.presenter->ToggleHold();
    session.RunFrames(10);
    EXPECT_EQ(watched.GetClock().FrameIndex(), heldAt);
    session.presenter->ToggleHold();
    session.RunFrames(10);
    EXPECT_EQ(watched.GetClock().FrameIndex(), heldAt + 10);

    // The press leaves as every scene change does: the scene-change sound (through the game's
    // own output, which the watched world is given), then the fade.
    session.presenter->Press();
    session.RunFrames(3);
    EXPECT_TRUE(session.presenter->Showing()) << "no fade before the menu";
    EXPECT_EQ(watched.ActiveSceneIndex(), game::GameManager::RoundScene);
    session.RunFor(1.5);
    EXPECT_FALSE(session.Watch().Watching());
    EXPECT_EQ(session.Watch().WatchedWorld(), nullptr);
    EXPECT_NE(session.Watch().LastVerdict(), game::PlaybackWorld::Verdict::AsRecorded) << "left before its end";
    EXPECT_GT(session.test.Audio().TotalPlays(), playsBefore) << "no sound for the scene change";
    ASSERT_TRUE(closing.has_value());
    EXPECT_EQ(*closing, shown) << "the player's world changed while the round was watched";
    EXPECT_EQ(session.test.world.ActiveSceneIndex(), game::GameManager::MenuScene);
    EXPECT_NE(session.Control("Best Round"), nullptr) << "not back on the menu as it was";
    EXPECT_EQ(FilesIn(session.directory.Path()), before);
    EXPECT_EQ(ScoresSent(*session.http), sent);
}

TEST(RoundWatch, TheWorldTabOffersToWatchOnlyTheEntriesWithARoundAndComesBackToIt) {
    Session session;
    const game::RoundRecord round = session.PlayOneRound();
    session.http->Answer("/pipe/", 200, "AAA|500\nBBB|400\nCCC|300\n");
    // As the board lists them: each stored round with the simulation version that played it, and
    // the mark of one played offline (a mark this game does not know is passed over).
    session.http->Answer("/replays/", 200, "AAA|500|round-aaaa-1111|1|daily\nBBB|400|\nCCC|300|round-cccc-3333|2|offline\n");
    session.http->Answer("/replay/round-aaaa-1111", 404, "no replay");
    session.http->Answer("/replay/round-cccc-3333", 200, game::RoundRecord::Encode(round));
    const Files before = FilesIn(session.directory.Path());
    const int sent = ScoresSent(*session.http);

    ASSERT_TRUE(session.Press("Scores"));
    session.RunFor(0.5);
    for (const char* control : {"Watch 1", "Watch 2", "Watch 3", "Watch 4"})
        EXPECT_EQ(session.Control(control), nullptr) << control << " on the local tab";
    ASSERT_TRUE(session.Press("Global Tab"));
    session.RunFor(0.5);
    EXPECT_NE(session.Control("Watch 1"), nullptr);
    EXPECT_EQ(session.Control("Watch 2"), nullptr) << "an entry without a round";
    EXPECT_NE(session.Control("Watch 3"), nullptr);
    EXPECT_EQ(session.Control("Watch 4"), nullptr) << "no fourth entry";
    const auto* watch = session.test.world.FindFirst<game::UIBoardWatch>();
    ASSERT_NE(watch, nullptr);
    EXPECT_FALSE(watch->MarkedOfflineAt(0));
    EXPECT_TRUE(watch->MarkedOfflineAt(2)) << "the round played offline";
    EXPECT_EQ(game::BoardReplays::Parse("AAA|5|round-aaaa-1111|3|offline\nBBB|4||3|offline\nCCC|3|round-cccc-3333\n").size(), 3u);
    EXPECT_FALSE(game::BoardReplays::Parse("BBB|4||3|offline\n").front().playedOffline) << "no round, nothing to mark";
    EXPECT_FALSE(game::BoardReplays::Parse("CCC|3|offline\n").front().playedOffline) << "a round id is no mark";
    // The controls stand in their entries' rows, two of the nine rows apart, in line order.
    const auto& first = *session.test.world.FindObject("Watch 1")->GetComponent<engine::RectTransform>();
    const auto& third = *session.test.world.FindObject("Watch 3")->GetComponent<engine::RectTransform>();
    EXPECT_FLOAT_EQ(first.anchorMin.y, 1 - 0.5f / 9);
    EXPECT_FLOAT_EQ(first.anchorMin.y - third.anchorMin.y, 2.0f / 9);

    // A round the board no longer has: a notice, and the board stays.
    ASSERT_TRUE(session.Press("Watch 1"));
    session.RunFor(0.5);
    EXPECT_FALSE(session.Watch().Watching());
    EXPECT_EQ(session.test.world.FindObject("Watch Notice Text")->GetComponent<engine::Label>()->text, "That round has no replay.");
    EXPECT_TRUE(session.test.world.FindObject("Watch Notice Plate")->IsActiveInHierarchy());

    ASSERT_TRUE(session.Press("Watch 3"));
    session.RunWatch();
    EXPECT_EQ(session.Watch().LastReport().ToJson(), session.lines.front());
    EXPECT_EQ(FilesIn(session.directory.Path()), before);
    EXPECT_EQ(ScoresSent(*session.http), sent);
    // Back on the world tab it was watched from.
    const auto* mode = session.test.world.FindFirst<game::UIScoreBoardMode>();
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(mode->GlobalSelected());
    EXPECT_NE(session.Control("Watch 3"), nullptr);
}

TEST(RoundWatch, ABrokenOrForeignRecordGivesANoticeAndNothingElse) {
    Session session;
    session.http->Answer("/replay/round-bbbb-2222", 200, "not a round record");
    session.Watch().WatchBoardRound("round-bbbb-2222");
    session.RunFor(0.5);
    EXPECT_FALSE(session.Watch().Watching());
    EXPECT_EQ(session.Watch().Notice(), "That round can't be played back.");
    EXPECT_TRUE(session.test.world.FindObject("Watch Notice Plate")->IsActiveInHierarchy());
    session.RunFor(game::UIWatchNotice::ShownSeconds);
    EXPECT_FALSE(session.test.world.FindObject("Watch Notice Plate")->IsActiveInHierarchy());
    // A round the board kept from before a change to the game: the player is told so.
    const std::pair<std::uint32_t, const char*> versions[] = {
        {game::RoundRecord::SimulationVersion - 1, "That round is from an older version."},
        {game::RoundRecord::SimulationVersion + 1, "Update the game to watch that round."}};
    for (const auto& [version, notice] : versions) {
        game::RoundRecord record;
        record.simulationVersion = version;
        const std::string id = "round-version-" + std::to_string(version);
        session.http->Answer("/replay/" + id, 200, game::RoundRecord::Encode(record));
        session.Watch().WatchBoardRound(id);
        session.RunFor(0.5);
        EXPECT_FALSE(session.Watch().Watching());
        EXPECT_EQ(session.Watch().Notice(), notice);
    }
    // An id the board could not have given is not even asked for.
    const std::size_t requests = session.http->Urls().size();
    session.Watch().WatchBoardRound("../../pipe");
    EXPECT_EQ(session.http->Urls().size(), requests);
    EXPECT_EQ(session.Watch().Notice(), "That round can't be found.");
    EXPECT_EQ(session.test.world.ActiveSceneIndex(), game::GameManager::MenuScene);
}

TEST(RoundWatch, WithNothingToShowItTheRoundIsNotWatchedAndTheMenuComesBack) {
    Session session;
    session.PlayOneRound();
    session.presenter.reset();
    ASSERT_TRUE(session.Press("Best Round"));
    session.test.RunFor(1.5);
    EXPECT_FALSE(session.Watch().Watching());
    EXPECT_EQ(session.Watch().Notice(), "That round can't be played back.");
    EXPECT_LE(session.test.world.FindFirst<game::FadePanel>()->alpha, 0) << "the menu stays behind its curtain";
    EXPECT_NE(session.Control("Best Round"), nullptr);
}

}  // namespace
