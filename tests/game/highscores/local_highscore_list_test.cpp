/*
 * Tests the scoreboard's two text columns, which the saved local list and the global board take
 * turns to fill. A test puts a save file in a temporary directory, builds the board and runs a
 * frame, in which the list reads the file and writes its lines. The tab component then rewrites
 * the same two labels and recolours the captions and backgrounds. Names and scores are matched
 * only by line number, so both columns must keep the same order and length.
 */
#include "game/highscores/local_highscore_list.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "engine/core/scene_object.h"
#include "engine/storage/atomic_file.h"
#include "engine/ui/label.h"
#include "game/highscores/save_score.h"
#include "game/highscores/ui_score_board_mode.h"
#include "support/temporary_data_directory.h"
#include "support/test_world.h"

namespace {

using game::Save;

// A scoreboard as the menu builds it: two columns shared by the local list and the tabs.
class ScoreboardTest : public ::testing::Test {
protected:
    // Each test starts with an empty directory of its own, so no scores from another run can show
    // up in the columns.
    ScoreboardTest() { test.world.SetDataDirectory(directory.Path()); }

    // Call this after the save file has been written, because the list is filled in the single
    // frame run at the end. The labels are handed over before that frame for the same reason.
    void Build() {
        engine::SceneObject& board = test.world.CreateObject("Scoreboard");
        names = &board.AddComponent<engine::Label>();
        engine::SceneObject& scoreColumn = test.world.CreateObject("Scores");
        scores = &scoreColumn.AddComponent<engine::Label>();
        list = &board.AddComponent<game::LocalHighscoreList>();
        list->HighName = names;
        list->HighScore = scores;
        mode = &board.AddComponent<game::UIScoreBoardMode>();
        mode->names = names;
        mode->scores = scores;
        mode->localText = test.world.CreateObject("Local caption").AddComponent<engine::Label>();
        mode->localImage = test.world.CreateObject("Local back").AddComponent<engine::Image>();
        mode->globalText = test.world.CreateObject("Global caption").AddComponent<engine::Label>();
        mode->globalImage = test.world.CreateObject("Global back").AddComponent<engine::Image>();
        test.RunFrames(1);
    }

    testing_support::TemporaryDataDirectory directory;
    testing_support::TestWorld test;
    engine::Label* names = nullptr;
    engine::Label* scores = nullptr;
    game::LocalHighscoreList* list = nullptr;
    game::UIScoreBoardMode* mode = nullptr;
};

TEST_F(ScoreboardTest, TheFirstRoundEverShowsNineLinesOfPlaceholders) {
    // An empty name with a score of 0 still creates a save, and its line looks just like the eight
    // unused ones.
    game::SaveScore::SaveGame(test.world, 0, "");
    Build();
    std::string nineNames, nineScores;
    for (int line = 0; line < 9; ++line) {
        nineNames += "N/A\n";
        nineScores += "0\n";
    }
    EXPECT_EQ(names->text, nineNames);
    EXPECT_EQ(scores->text, nineScores);
}

TEST_F(ScoreboardTest, TheListShowsBestFirstWithEachNameBesideItsScore) {
    // Names and scores pair up by index and are stored unsorted. The nameless entry with 1 point
    // has to sort above the zeros and appear as N/A in the fifth line, beside its score.
    ASSERT_TRUE(engine::WriteFileAtomically(directory.File("SaveData.Highscores"),
                                            Save::Encode(Save({"Low", "", "Top", "Tie", "Tie2", "", "", "", ""},
                                                              {3, 1, 90, 20, 20, 0, 0, 0, 0}))));
    Build();
    std::vector<std::string> lines;
    std::istringstream shown(names->text);
    // The column ends in a newline, after which getline finds no further line, so nine entries
    // give nine lines and not ten.
    for (std::string line; std::getline(shown, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "Top");
    // Equal scores may come in either order, each with its own name.
    EXPECT_EQ((std::set<std::string>{lines[1], lines[2]}), (std::set<std::string>{"Tie", "Tie2"}));
    EXPECT_EQ(lines[3], "Low");
    EXPECT_EQ(lines[4], "N/A");
    EXPECT_EQ(scores->text, "90\n20\n20\n3\n1\n0\n0\n0\n0\n");
}

TEST_F(ScoreboardTest, PressingATabTwiceShowsTheSameNineLines) {
    game::SaveScore::SaveGame(test.world, 12, "Ann");
    Build();
    const std::string firstNames = names->text;
    // The first press already repeats what the list wrote at the start. If a press added to the
    // columns instead of replacing them, they would grow to 18 and then 27 lines.
    mode->SetLocal();
    mode->SetLocal();
    EXPECT_EQ(names->text, firstNames);
    EXPECT_EQ(mode->localText->color, engine::Color::White());
    EXPECT_EQ(mode->localImage->color, engine::Color::Black());
    EXPECT_EQ(mode->globalText->color, engine::Color::Black());
    EXPECT_EQ(mode->globalImage->color, engine::Color::White());
}

TEST_F(ScoreboardTest, TheLocalTabIsMarkedFromTheStartSinceTheColumnsShowItsList) {
    game::SaveScore::SaveGame(test.world, 12, "Ann");
    // Set up by hand instead of with Build(), because the captions and backgrounds need their
    // painted colour before the first frame runs.
    engine::SceneObject& board = test.world.CreateObject("Scoreboard");
    names = &board.AddComponent<engine::Label>();
    scores = &test.world.CreateObject("Scores").AddComponent<engine::Label>();
    list = &board.AddComponent<game::LocalHighscoreList>();
    list->HighName = names;
    list->HighScore = scores;
    mode = &board.AddComponent<game::UIScoreBoardMode>();
    mode->names = names;
    mode->scores = scores;
    // The captions and backgrounds as a scene paints them, before any tab is pressed.
    const engine::Color painted = engine::Color::FromBytes(20, 32, 56);
    // The painted colour is neither black nor white, so the black and white expected below can
    // only come from the tab component marking the local tab.
    for (const char* tab : {"Local", "Global"}) {
        auto& caption = test.world.CreateObject(std::string(tab) + " caption").AddComponent<engine::Label>();
        auto& back = test.world.CreateObject(std::string(tab) + " back").AddComponent<engine::Image>();
        caption.color = painted;
        back.color = painted;
        (std::string(tab) == "Local" ? mode->localText : mode->globalText) = &caption;
        (std::string(tab) == "Local" ? mode->localImage : mode->globalImage) = &back;
    }
    test.RunFrames(1);
    EXPECT_EQ(names->text, "Ann\nN/A\nN/A\nN/A\nN/A\nN/A\nN/A\nN/A\nN/A\n");
    EXPECT_EQ(mode->localText->color, engine::Color::White());
    EXPECT_EQ(mode->localImage->color, engine::Color::Black());
    EXPECT_EQ(mode->globalText->color, engine::Color::Black());
    EXPECT_EQ(mode->globalImage->color, engine::Color::White());
}

TEST_F(ScoreboardTest, TheGlobalTabShowsTheFirstNineEntriesOfTheBoard) {
    Build();
    // The tab is marked and the columns are cleared even with nothing to show, so local scores do
    // not stay under the global caption.
    mode->SetGlobal();
    EXPECT_EQ(names->text, "") << "no board has been downloaded and there is no leaderboard client";
    EXPECT_EQ(mode->globalText->color, engine::Color::White());
    EXPECT_EQ(mode->localText->color, engine::Color::Black());

    std::vector<game::Highscore> board;
    // Twelve entries with scores from 100 down to 89, the second without a name. Only the first
    // nine fit, which ends the column at 100 - 8 = 92, and the empty name turns into N/A as in the
    // local list.
    for (int entry = 0; entry < 12; ++entry) board.emplace_back(entry == 1 ? "" : "P" + std::to_string(entry), 100 - entry);
    mode->SetScoresToGlobal(board);
    EXPECT_EQ(names->text, "P0\nN/A\nP2\nP3\nP4\nP5\nP6\nP7\nP8\n");
    EXPECT_EQ(scores->text, "100\n99\n98\n97\n96\n95\n94\n93\n92\n");
}

}  // namespace
