#include "game/highscores/ui_score_board_mode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/http/http_service.h"
#include "engine/storage/preferences.h"
#include "engine/ui/label.h"
#include "game/highscores/global_highscores.h"
#include "support/scripted_http_client.h"
#include "support/temporary_data_directory.h"
#include "support/test_world.h"

namespace {

using game::GlobalHighscores;
using testing_support::ScriptedHttpClient;

// The world tab beside a leaderboard client whose service answers as a test says.
class WorldTabTest : public ::testing::Test {
protected:
    WorldTabTest() {
        test.world.SetDataDirectory(directory.Path());
        test.world.CreateObject("Services").AddComponent<engine::HttpService>().client = http;
    }

    void Build() {
        engine::SceneObject& object = test.world.CreateTemplate("Scores Page");
        auto& model = object.AddComponent<GlobalHighscores>();
        model.webURL = "http://board.test/lb/";
        model.publicCode = "read";
        model.privateCode = "write";
        engine::SceneObject& page = test.world.Instantiate(object);
        board = page.GetComponent<GlobalHighscores>();
        mode = &page.AddComponent<game::UIScoreBoardMode>();
        mode->names = names = Label("Names");
        mode->scores = scores = Label("Scores");
        mode->boardMessage = message = Label("Board Message");
        mode->emptyBoardMessage = empty = Label("Empty Board Message");
        mode->boardNotice = notice = Label("Board Notice");
        test.RunFrames(2);
        mode->SetGlobal();
    }

    engine::Label* Label(const char* name) { return &test.world.CreateObject(name).AddComponent<engine::Label>(); }
    static bool Shown(const engine::Label* label) { return label->Object().IsActiveInHierarchy(); }

    testing_support::TemporaryDataDirectory directory;
    testing_support::TestWorld test;
    std::shared_ptr<ScriptedHttpClient> http = std::make_shared<ScriptedHttpClient>();
    GlobalHighscores* board = nullptr;
    game::UIScoreBoardMode* mode = nullptr;
    engine::Label *names = nullptr, *scores = nullptr, *message = nullptr, *empty = nullptr, *notice = nullptr;
};

TEST_F(WorldTabTest, AFailedReadKeepsTheBoardShownAndSaysItIsTheLastOneRead) {
    http->Answer("/pipe/", 200, "Ann|50\nBob|40\n");
    Build();
    EXPECT_EQ(names->text, "Ann\nBob\n");
    EXPECT_FALSE(Shown(message));
    EXPECT_EQ(notice->text, "");

    http->ClearAnswers();
    http->Answer("/pipe/", 0, "");
    board->DownloadHighscores();
    test.RunFrames(2);
    ASSERT_TRUE(board->BoardUnreachable());
    EXPECT_EQ(names->text, "Ann\nBob\n") << "the board read before stays";
    EXPECT_EQ(scores->text, "50\n40\n");
    EXPECT_FALSE(Shown(message)) << "the message would cover the board";
    EXPECT_EQ(notice->text, mode->staleBoardNotice);
}

TEST_F(WorldTabTest, NoBoardYetShowsTheMessageAndAnEmptyBoardSaysSo) {
    http->Answer("/pipe/", 0, "");
    Build();
    EXPECT_TRUE(Shown(message));
    EXPECT_FALSE(Shown(empty));
    EXPECT_EQ(notice->text, "");

    http->ClearAnswers();
    http->Answer("/pipe/", 200, "");
    test.RunFor(GlobalHighscores::FirstRetryDelay + 0.1);
    EXPECT_FALSE(Shown(message));
    EXPECT_TRUE(Shown(empty)) << "an empty board is not a blank area";
    EXPECT_EQ(names->text, "");
}

TEST_F(WorldTabTest, ARefusedScoreIsToldOnTheTabUntilALaterOneIsTaken) {
    http->Answer("/pipe/", 200, "Ann|50\n");
    http->Answer("/replay/", 400, "replay refused: a frame of 1.60 ms is not one a display gives\n");
    Build();
    board->AddNewRound("Cy", 12, "record", "");
    test.RunFrames(3);
    EXPECT_EQ(notice->text, "The world board did not take your score of 12: a frame of 1.60 ms is not one a display gives. "
                            "It is kept on this phone. Play another round to try again.");
    EXPECT_EQ(names->text, "Ann\n");

    http->ClearAnswers();
    board->AddNewRound("Cy", 13, "record", "");
    test.RunFrames(3);
    EXPECT_EQ(notice->text, "");
    EXPECT_EQ(test.world.Prefs().GetString(GlobalHighscores::RefusalPreferenceKey), "");
}

}  // namespace
