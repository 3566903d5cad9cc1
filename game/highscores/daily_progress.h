#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace engine {
class World;
}

namespace game {

// What this phone keeps of the day's rounds, in its preferences (the data folder): the best
// score of the last day played and how many days in a row it has played the day's round. Days
// are the board's UTC days, "YYYY-MM-DD", as its daily tickets name them.
class DailyProgress {
public:
    static constexpr const char* BestDayKey = "DailyBestDay";
    static constexpr const char* BestScoreKey = "DailyBestScore";
    static constexpr const char* LastDayKey = "DailyLastDay";
    static constexpr const char* StreakKey = "DailyStreak";

    // A round of `day` ended with `score`: the day's best and the run of days follow it.
    static void RoundPlayed(engine::World& world, std::string_view day, int score);
    // The best score of `day` on this phone; nothing when it has not played that day.
    static std::optional<int> BestOn(engine::World& world, std::string_view day);
    // The days in a row, up to `day`, this phone has played the day's round: the run is still
    // alive on `day` when it last played that day or the day before; 0 once a day was missed.
    static int StreakOn(engine::World& world, std::string_view day);
    // The day's number; nothing for text that is not a real date written YYYY-MM-DD.
    static std::optional<std::chrono::sys_days> DayOf(std::string_view day);
};

}  // namespace game
