#include "game/highscores/save_score.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "engine/storage/atomic_file.h"
#include "support/temporary_data_directory.h"
#include "support/test_world.h"

namespace {

using game::Save;
using game::SaveScore;

class SaveScoreTest : public ::testing::Test {
protected:
    SaveScoreTest() { test.world.SetDataDirectory(directory.Path()); }

    std::string HighscoreFile() const { return directory.File("SaveData.Highscores"); }
    void Store(const Save& record) { ASSERT_TRUE(engine::WriteFileAtomically(HighscoreFile(), Save::Encode(record))); }
    Save Stored() const { return Save::Decode(engine::ReadWholeFile(HighscoreFile()).value()).value(); }

    testing_support::TemporaryDataDirectory directory;
    testing_support::TestWorld test;
    engine::World& world = test.world;
};

TEST_F(SaveScoreTest, ANewEntryLandsBelowItsEqualsAndEachRunBelowMovesItsFirstEntryToItsEnd) {
    Store(Save({"A", "B", "C", "D", "E", "F", "G", "H", "I"}, {50, 30, 20, 10, 10, 10, 5, 0, 0}));
    SaveScore::SaveGame(world, 50, "X");
    EXPECT_EQ(Stored(), Save({"A", "X", "B", "C", "E", "F", "D", "G", "I"}, {50, 50, 30, 20, 10, 10, 10, 5, 0}));
    EXPECT_TRUE(test.GetLog().Contains("Game is saved"));
}

TEST_F(SaveScoreTest, InsertionAtTheEnds) {
    const Save list({"A", "B", "C", "D", "E", "F", "G", "H", "I"}, {90, 80, 70, 60, 50, 40, 30, 20, 10});
    struct Case {
        int score;
        Save after;
    };
    const Case cases[] = {
        {100, Save({"X", "A", "B", "C", "D", "E", "F", "G", "H"}, {100, 90, 80, 70, 60, 50, 40, 30, 20})},
        {10, list},  // not higher than the ninth: unchanged
        {11, Save({"A", "B", "C", "D", "E", "F", "G", "H", "X"}, {90, 80, 70, 60, 50, 40, 30, 20, 11})},
        {-5, list},
    };
    for (const Case& testCase : cases) {
        Store(list);
        SaveScore::SaveGame(world, testCase.score, "X");
        EXPECT_EQ(Stored(), testCase.after) << testCase.score;
    }
}

TEST_F(SaveScoreTest, TheFirstRoundEverStartsTheListWithItsScoreWhateverItIs) {
    SaveScore::SaveGame(world, -3, "");
    Save expected = Save::Placeholders();
    expected.scores[0] = -3;
    EXPECT_EQ(Stored(), expected);
    EXPECT_TRUE(test.GetLog().Contains("There was no File"));
    EXPECT_TRUE(test.GetLog().Contains("Game is saved"));
}

TEST_F(SaveScoreTest, LoadingWithoutAFileCreatesNinePlaceholders) {
    EXPECT_EQ(SaveScore::LoadGame(world), Save::Placeholders());
    EXPECT_EQ(Stored(), Save::Placeholders());
    EXPECT_TRUE(test.GetLog().Contains("There was no File"));
    EXPECT_TRUE(test.GetLog().Contains("Game is saved. We saved this many scores, names: 9, 9"));

    SaveScore::SaveGame(world, 7, "Ann");
    EXPECT_EQ(SaveScore::LoadGame(world).names[0], "Ann");
    EXPECT_TRUE(test.GetLog().Contains("Game data loaded!"));
}

TEST_F(SaveScoreTest, ADamagedFileIsKeptAsideAndTheRoundStillCounts) {
    std::mt19937 random(11);
    std::string garbage(200, '\0');
    for (char& byte : garbage) byte = static_cast<char>(random());
    const std::string good = Save::Encode(Save({"A", "B", "C", "D", "E", "F", "G", "H", "I"}, {9, 8, 7, 6, 5, 4, 3, 2, 1}));
    const std::string damaged[] = {good.substr(0, good.size() / 2), garbage, "CSHS"};

    for (const std::string& bytes : damaged) {
        std::filesystem::remove_all(directory.Path());
        std::filesystem::create_directories(directory.Path());
        ASSERT_TRUE(engine::WriteFileAtomically(HighscoreFile(), bytes));

        SaveScore::SaveGame(world, 40, "Zed");
        Save expected = Save::Placeholders();
        expected.scores[0] = 40;
        expected.names[0] = "Zed";
        EXPECT_EQ(Stored(), expected);
        EXPECT_EQ(engine::ReadWholeFile(HighscoreFile() + ".damaged-1"), bytes);

        ASSERT_TRUE(engine::WriteFileAtomically(HighscoreFile(), bytes));
        EXPECT_EQ(SaveScore::LoadGame(world), Save::Placeholders());
        EXPECT_EQ(engine::ReadWholeFile(HighscoreFile() + ".damaged-2"), bytes);
    }
}

TEST(SaveEncoding, ReadsBackExactlyAndRefusesDamage) {
    const Save records[] = {
        Save::Placeholders(),
        Save({"Ann", std::string("a\0b", 3), "\xC3\xA6\xC3\xB8", "|\n", "", "x", "yy", "zzz", "N/A"},
             {std::numeric_limits<int>::max(), 5, 4, 3, 2, 1, 0, -1, std::numeric_limits<int>::min()}),
        Save({}, {}),
    };
    for (const Save& record : records) {
        const std::string bytes = Save::Encode(record);
        EXPECT_EQ(Save::Decode(bytes), record);
        for (std::size_t length = 0; length < bytes.size(); ++length) EXPECT_FALSE(Save::Decode(bytes.substr(0, length)));
    }
    EXPECT_FALSE(Save::Decode(Save::Encode(Save({"A", "B"}, {1})))) << "lists of unequal length";
}

}  // namespace
