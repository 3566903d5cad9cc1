#include "game/menus/ui_daily_page.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "game/autoplay/autoplay_player.h"
#include "engine/http/http_service.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/flow/game_manager.h"
#include "game/highscores/daily_progress.h"
#include "game/replay/round_recorder.h"
#include "game/scenes/round_world.h"
#include "game/scenes/scenes.h"
#include "support/scripted_http_client.h"
#include "support/temporary_data_directory.h"
#include "support/test_world.h"

namespace {

const std::string dailyTicket = "0123456789abcdef0123456789abcdef";
constexpr std::uint64_t dailySeed = 13382015312909276442ull;

// The game's menu on a phone-shaped screen, with a board that answers as the test says, a wall
// clock that keeps pace with the game's and the program's round recorder.
class Menu {
public:
    // With `daysRoundBot`, a bot that plays the day's round from the menu.
    explicit Menu(std::shared_ptr<testing_support::ScriptedHttpClient> client, bool daysRoundBot = false)
        : http(std::move(client)) {
        engine::World& world = test.world;
        world.SetScreenSize(720, 1560);
        world.SetDataDirectory(directory.Path());
        const game::SceneSettings settings = game::SceneSettings::Embedded(test.GetLog());
        game::AddRoundWorldServices(world, settings, nullptr).http.client = http;
        game::RegisterScenes(world, settings);
        recorder = &world.CreateObject("Round Recorder").AddComponent<game::RoundRecorder>();
        recorder->wallClock = [&world] {
            using namespace std::chrono;
            return game::RoundTicket::Clock::time_point{hours(1000)} +
                   duration_cast<game::RoundTicket::Clock::duration>(duration<double>(world.Time()));
        };
        recorder->onRoundFinished = [this](const game::RoundReport&, const game::RoundRecord& record) {
            finished.push_back(record);
        };
        if (daysRoundBot) {
            auto& player = world.CreateObject("Autoplay").AddComponent<game::AutoplayPlayer>();
            player.roundsToPlay = 1;
            player.seed = 99;
            player.playsTheDaysRound = true;
        }
        world.LoadSceneNow(game::GameManager::MenuScene);
        test.RunFrames(2);
    }

    void OpenDailyPage() {
        ASSERT_TRUE(Control("Today").Press());
        test.RunFrames(3);
    }
    engine::Button& Control(const char* name) {
        return *test.world.FindObject(name)->GetComponent<engine::Button>();
    }
    const std::string& Text(const char* name) { return test.world.FindObject(name)->GetComponent<engine::Label>()->text; }
    bool Shown(const char* name) { return test.world.FindObject(name)->IsActiveInHierarchy(); }

    testing_support::TemporaryDataDirectory directory;
    testing_support::TestWorld test{5};
    std::shared_ptr<testing_support::ScriptedHttpClient> http;
    game::RoundRecorder* recorder = nullptr;
    std::vector<game::RoundRecord> finished;
};

// The page shows the day the board deals, this phone's best of it and its run of days, and the
// day's top five; Play deals the round from the day's ticket, and its record goes to the board
// with that ticket and counts towards the phone's best of the day and its run.
TEST(DailyPage, ShowsTheDayAndItsTopFiveAndPlaysTheDaysRoundOnItsTicket) {
    auto http = std::make_shared<testing_support::ScriptedHttpClient>();
    http->Answer("daily=1", 200, dailyTicket + "|" + std::to_string(dailySeed) + "|2027-01-03\n");
    http->Answer("/daily/2027-01-03/", 200, "Ann|2776\nBob|2500\nCy|900\nDee|800\nEd|700\nFay|600\n");
    Menu menu(http);
    engine::World& world = menu.test.world;
    // Played yesterday: the run goes on today.
    game::DailyProgress::RoundPlayed(world, "2027-01-02", 300);
    menu.OpenDailyPage();

    EXPECT_EQ(menu.Text("Daily Date"), "3 January 2027");
    EXPECT_EQ(menu.Text("Daily Best"), "Not played yet today");
    EXPECT_EQ(menu.Text("Daily Streak"), "1 day in a row");
    EXPECT_EQ(menu.Text("Daily Ranks"), "1.\n2.\n3.\n4.\n5.");
    EXPECT_EQ(menu.Text("Daily Names"), "Ann\nBob\nCy\nDee\nEd");
    EXPECT_EQ(menu.Text("Daily Scores"), "2776\n2500\n900\n800\n700");
    EXPECT_TRUE(menu.Shown("Daily Play"));
    EXPECT_FALSE(menu.Shown("Daily Message"));
    EXPECT_EQ(http->SentTo("/daily/2027-01-03/").size(), 1u);
    EXPECT_EQ(http->SentTo("daily=1")[0].url.find("/ticket/?daily=1") != std::string::npos, true);

    // A player from here on, who plays the round the menu starts.
    auto& player = world.CreateObject("Autoplay").AddComponent<game::AutoplayPlayer>();
    player.roundsToPlay = 1;
    player.seed = 99;
    ASSERT_TRUE(menu.Control("Daily Play").Press());
    ASSERT_TRUE([&] {
        for (int frame = 0; frame < 600 && !menu.recorder->InRound(); ++frame) menu.test.RunFrames(1);
        return menu.recorder->InRound();
    }()) << "the round did not begin";
    EXPECT_EQ(menu.recorder->RoundDay(), "2027-01-03");
    EXPECT_EQ(menu.recorder->Record().random, engine::Random(dailySeed).GetState());
    EXPECT_EQ(world.ScreenWidth(), game::DailyRound::ScreenWidth);
    EXPECT_EQ(world.ScreenHeight(), game::DailyRound::ScreenHeight);

    for (int frame = 0; frame < 200'000 && menu.finished.empty(); ++frame) menu.test.RunFrames(1);
    ASSERT_EQ(menu.finished.size(), 1u);
    menu.test.RunFrames(2);
    EXPECT_EQ(world.ScreenWidth(), 720);
    const std::vector<testing_support::ScriptedHttpClient::Sent> posts = http->SentTo("/replay/");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_TRUE(posts[0].url.ends_with("&ticket=" + dailyTicket)) << posts[0].url;
    EXPECT_TRUE(game::DailyRound::OnItsScreen(*game::RoundRecord::Decode(posts[0].body)));
    EXPECT_EQ(game::DailyProgress::BestOn(world, "2027-01-03"), menu.finished[0].score);
    EXPECT_EQ(game::DailyProgress::StreakOn(world, "2027-01-03"), 2);
}

// Offline, with the board not answering or with one that has no daily round, the page says in
// words that today's round is unavailable and offers no Play; it asks again, and once the board
// answers the day is offered.
TEST(DailyPage, WithoutTheBoardTodaysRoundIsUnavailableInWordsAndComesBackWithIt) {
    for (const long status : {0L, 503L, 404L, 200L}) {
        SCOPED_TRACE("the ticket answered with " + std::to_string(status));
        auto http = std::make_shared<testing_support::ScriptedHttpClient>();
        // A main-board ticket is no ticket for the day's round.
        http->Answer("daily=1", status, status == 200 ? dailyTicket + "|42\n" : "Busy\n");
        Menu menu(http);
        menu.OpenDailyPage();
        EXPECT_FALSE(menu.Shown("Daily Play"));
        EXPECT_TRUE(menu.Shown("Daily Message"));
        EXPECT_NE(menu.Text("Daily Message").find("Today's round is unavailable"), std::string::npos)
            << menu.Text("Daily Message");
        EXPECT_EQ(menu.Text("Daily Date"), "");
        EXPECT_FALSE(menu.recorder->HoldsDailyTicket());

        http->ClearAnswers();
        http->Answer("daily=1", 200, dailyTicket + "|" + std::to_string(dailySeed) + "|2027-01-03\n");
        http->Answer("/daily/", 503, "Busy\n");
        menu.test.RunFor(game::UIDailyPage::RetrySeconds + 0.5);
        EXPECT_TRUE(menu.Shown("Daily Play"));
        EXPECT_FALSE(menu.Shown("Daily Message"));
        EXPECT_EQ(menu.Text("Daily Date"), "3 January 2027");
        // The day's board not answering leaves the round playable.
        EXPECT_EQ(menu.Text("Daily Names"), "Today's board can't be read");
    }
}

// The bot asked for the day's round plays it from the page when the board deals it, and the main
// board's round when the page offers none.
TEST(DailyPage, TheBotPlaysTheDaysRoundWhenItIsOfferedAndTheMainOneWhenNot) {
    for (const bool offered : {true, false}) {
        SCOPED_TRACE(offered ? "offered" : "unavailable");
        auto http = std::make_shared<testing_support::ScriptedHttpClient>();
        http->Answer("daily=1", offered ? 200 : 503, dailyTicket + "|" + std::to_string(dailySeed) + "|2027-01-03\n");
        Menu menu(http, true);
        for (int frame = 0; frame < 200'000 && menu.finished.empty(); ++frame) menu.test.RunFrames(1);
        ASSERT_EQ(menu.finished.size(), 1u);
        EXPECT_EQ(menu.recorder->RoundDay(), offered ? "2027-01-03" : "");
        EXPECT_EQ(menu.finished[0].random == engine::Random(dailySeed).GetState(), offered);
    }
}

}  // namespace
