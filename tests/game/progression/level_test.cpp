#include "game/progression/level.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "engine/storage/atomic_file.h"
#include "support/temporary_data_directory.h"
#include "support/test_world.h"

namespace {

using game::Level;
using game::LevelInfo;

class LevelTest : public ::testing::Test {
protected:
    LevelTest() { test.world.SetDataDirectory(directory.Path()); }

    std::string LevelFile() const { return directory.File("SaveData.LevelInfo"); }
    // ASSERT_TRUE inside a helper returns from the helper only; the calling test is marked as
    // failed but goes on.
    void Store(LevelInfo record) { ASSERT_TRUE(engine::WriteFileAtomically(LevelFile(), LevelInfo::Encode(record))); }
    // value() throws when the file is missing or refused, which fails the test instead of
    // comparing a made-up record.
    LevelInfo Stored() const { return LevelInfo::Decode(engine::ReadWholeFile(LevelFile()).value()).value(); }

    // Members are destroyed in reverse order, so the world goes before the directory it writes to.
    testing_support::TemporaryDataDirectory directory;
    testing_support::TestWorld test;
    engine::World& world = test.world;
};

// Reaching level n costs 5·n²: 5, 20, 45, and 500 for level 10. ExpToLevels adds the costs above
// the first level up to the second, so 0 to 5 is 5 + 20 + 45 + 80 + 125 = 275, and a target at or
// below the start costs 0.
TEST(LevelArithmetic, CostsOfLevels) {
    EXPECT_EQ(Level::ExpToLevel(1), 5);
    EXPECT_EQ(Level::ExpToLevel(2), 20);
    EXPECT_EQ(Level::ExpToLevel(3), 45);
    EXPECT_EQ(Level::ExpToLevel(10), 500);
    EXPECT_EQ(Level::ExpToLevels(0, 5), 275);
    EXPECT_EQ(Level::ExpToLevels(0, 10), 1925);
    EXPECT_EQ(Level::ExpToLevels(5, 5), 0);
    EXPECT_EQ(Level::ExpToLevels(6, 5), 0);
}

TEST_F(LevelTest, AFreshInstallationStartsAtLevelZeroAndCreatesTheFile) {
    EXPECT_EQ(Level::CurrentLevel(world), 0);
    EXPECT_TRUE(std::filesystem::exists(LevelFile()));
    EXPECT_TRUE(test.GetLog().Contains("Level Initialized"));
    EXPECT_EQ(Level::ExpToNextLevel(world), 5);
    EXPECT_EQ(Stored(), LevelInfo(0, 0));
}

// Each level is paid for in turn and the rest is kept: 30 from (0, 0) pays 5 and 20 and leaves (2,
// 5). Negative amounts lower the experience below zero but take no level away.
TEST_F(LevelTest, AddingExperienceLevelsUpAtEachLevelsOwnCost) {
    struct Case {
        LevelInfo before;
        int amount;
        LevelInfo after;
    };
    const Case cases[] = {
        {{0, 0}, 5, {1, 0}},     {{0, 0}, 4, {0, 4}},   {{0, 0}, 30, {2, 5}},  {{0, 0}, 70, {3, 0}},
        {{3, 30}, 0, {3, 30}},   {{0, 4}, -10, {0, -6}}, {{4, 0}, -100, {4, -100}},
        {{0, 0}, 1925, {10, 0}},
    };
    for (const Case& testCase : cases) {
        Store(testCase.before);
        Level::AddExperience(world, testCase.amount);
        EXPECT_EQ(Stored(), testCase.after) << testCase.before.Level << "/" << testCase.before.Experience << " + "
                                            << testCase.amount;
    }
    EXPECT_TRUE(test.GetLog().Contains("Level Saved"));
}

// Both sums, 4 and −4 billion, lie outside the range of a 32-bit int, so they need wider
// arithmetic. The positive one is spent on levels until the rest is below the next cost; the
// negative one stops at the smallest int.
TEST_F(LevelTest, HugeAmountsDoNotWrapAround) {
    Store({0, 2'000'000'000});
    Level::AddExperience(world, 2'000'000'000);
    const LevelInfo after = Stored();
    EXPECT_GT(after.Level, 0);
    EXPECT_GE(after.Experience, 0);
    EXPECT_LT(after.Experience, Level::ExpToLevel(after.Level + 1));

    Store({0, -2'000'000'000});
    Level::AddExperience(world, -2'000'000'000);
    EXPECT_EQ(Stored(), LevelInfo(0, std::numeric_limits<int>::min()));
}

TEST_F(LevelTest, AmountOfLevelsCountsWhatAnAmountWouldBuyFromTheCurrentLevel) {
    // Pairs such as 24 and 25, or 149 and 150, sit on either side of a running total (5, 25, 70,
    // 150). The first 200 levels cost 13,433,500 together, far less than two billion, so the last
    // pair shows the answer stopping at 200.
    const std::pair<int, int> fromLevelZero[] = {{4, 0}, {5, 1}, {24, 1}, {25, 2}, {70, 3}, {149, 3},
                                                 {150, 4}, {1925, 10}, {0, 0}, {-5, 0}, {2'000'000'000, 200}};
    for (auto [amount, levels] : fromLevelZero) EXPECT_EQ(Level::AmountOfLevels(world, amount), levels) << amount;

    // Stored experience is not counted: from (3, 70) a hundred still buys only level 4.
    Store({3, 70});
    EXPECT_EQ(Level::AmountOfLevels(world, 100), 1);
}

// The highest level an int holds, in an edited level file: every query about the levels after
// it answers without running past it.
TEST_F(LevelTest, TheHighestLevelHasNoLevelAfterIt) {
    constexpr int highest = std::numeric_limits<int>::max();
    Store({highest, 0});
    EXPECT_EQ(Level::NextLevel(highest), highest);
    EXPECT_EQ(Level::ExpToNextLevel(world), std::numeric_limits<int>::max());
    EXPECT_EQ(Level::AmountOfLevels(world, 2'000'000'000), 0);
    Level::AddExperience(world, 1000);
    EXPECT_EQ(Stored(), LevelInfo(highest, 1000));
}

TEST_F(LevelTest, EveryQueryReadsTheFile) {
    EXPECT_EQ(Level::CurrentLevel(world), 0);
    Store({7, 12});
    EXPECT_EQ(Level::CurrentLevel(world), 7);
    EXPECT_EQ(Level::CurrentExperience(world), 12);
    // The full cost of level 8, 5·64; the 12 already stored are not subtracted.
    EXPECT_EQ(Level::ExpToNextLevel(world), 320);
}

TEST_F(LevelTest, ADamagedFileIsKeptAsideAndReplacedByTheStartingRecord) {
    const std::string good = LevelInfo::Encode({12, 34});
    std::string flipped = good;
    flipped[12] = static_cast<char>(flipped[12] ^ 0x01);
    std::string otherVersion = good;
    otherVersion[4] = 9;
    // A fixed seed gives the same garbage bytes on every run.
    std::mt19937 random(5);
    std::string garbage(40, '\0');
    for (char& byte : garbage) byte = static_cast<char>(random());
    const std::string damaged[] = {good.substr(0, good.size() - 1), good.substr(0, 3), "", flipped, otherVersion, garbage};

    for (const std::string& bytes : damaged) {
        // Emptying the directory removes the previous case's kept copy, so this one is numbered 1
        // again.
        std::filesystem::remove_all(directory.Path());
        std::filesystem::create_directories(directory.Path());
        ASSERT_TRUE(engine::WriteFileAtomically(LevelFile(), bytes));
        // Cleared so that the first line checked below comes from this case's read.
        test.GetLog().Clear();

        EXPECT_EQ(Level::GetLevelInfo(world), LevelInfo(0, 0));
        EXPECT_EQ(Stored(), LevelInfo(0, 0));
        EXPECT_EQ(engine::ReadWholeFile(LevelFile() + ".damaged-1"), bytes) << "the damaged file is kept for the player";
        ASSERT_FALSE(test.GetLog().Lines().empty());
        EXPECT_EQ(test.GetLog().Lines().front().level, engine::LogLevel::Error);
    }
}

TEST_F(LevelTest, AnAdditionToADamagedFileStartsFromZero) {
    ASSERT_TRUE(engine::WriteFileAtomically(LevelFile(), "not a level"));
    Level::AddExperience(world, 30);
    EXPECT_EQ(Stored(), LevelInfo(2, 5));
}

TEST(LevelWithoutStorage, AnswersLevelZeroAndDropsAdditions) {
    testing_support::TestWorld test;  // no data directory
    EXPECT_EQ(Level::GetLevelInfo(test.world), LevelInfo(0, 0));
    EXPECT_TRUE(test.GetLog().Contains("Yo, your initialization is dogshit"));
    Level::AddExperience(test.world, 50);
    EXPECT_EQ(Level::CurrentLevel(test.world), 0);
}

TEST(LevelInfoEncoding, ReadsBackExactlyAndRefusesEveryCutOff) {
    const LevelInfo records[] = {{0, 0}, {1, 0}, {123456, -7}, {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}};
    for (const LevelInfo& record : records) {
        const std::string bytes = LevelInfo::Encode(record);
        EXPECT_EQ(LevelInfo::Decode(bytes), record);
        for (std::size_t length = 0; length < bytes.size(); ++length)
            EXPECT_FALSE(LevelInfo::Decode(bytes.substr(0, length))) << length;
        // One byte too many is refused as well, so the length must match exactly.
        EXPECT_FALSE(LevelInfo::Decode(bytes + '\0'));
    }
}

}  // namespace
