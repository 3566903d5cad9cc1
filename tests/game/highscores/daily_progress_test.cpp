#include "game/highscores/daily_progress.h"

#include <gtest/gtest.h>

#include "support/temporary_data_directory.h"
#include "support/test_world.h"

namespace {

// The best of a day is that day's alone; the run of days counts days played one after another,
// a second round the same day adds nothing, and a day missed ends the run.
TEST(DailyProgress, KeepsTheBestOfTheDayAndTheRunOfDaysPlayed) {
    testing_support::TemporaryDataDirectory directory;
    testing_support::TestWorld test;
    engine::World& world = test.world;
    world.SetDataDirectory(directory.Path());
    EXPECT_EQ(game::DailyProgress::StreakOn(world, "2027-01-01"), 0);
    EXPECT_EQ(game::DailyProgress::BestOn(world, "2027-01-01"), std::nullopt);

    struct Play {
        const char* day;
        int score;
        int best;    // of that day, after it
        int streak;  // on that day, after it
    };
    const Play plays[] = {
        {"2026-12-31", 500, 500, 1},
        {"2027-01-01", 200, 200, 2},  // across the year's end
        {"2027-01-01", 900, 900, 2},
        {"2027-01-01", 100, 900, 2},
        {"2027-01-03", 50, 50, 1},  // the 2nd missed
        {"2027-01-02", 70, 70, 0},  // a day before the last one played (a clock set back) changes no run
    };
    for (const Play& play : plays) {
        SCOPED_TRACE(play.day);
        game::DailyProgress::RoundPlayed(world, play.day, play.score);
        EXPECT_EQ(game::DailyProgress::BestOn(world, play.day), play.best);
        EXPECT_EQ(game::DailyProgress::StreakOn(world, play.day), play.streak);
    }
    EXPECT_EQ(game::DailyProgress::StreakOn(world, "2027-01-04"), 1) << "still alive the day after";
    EXPECT_EQ(game::DailyProgress::StreakOn(world, "2027-01-05"), 0) << "a day missed";
    game::DailyProgress::RoundPlayed(world, "not a day", 10);
    EXPECT_EQ(game::DailyProgress::BestOn(world, "2027-01-02"), 70);
}

}  // namespace
