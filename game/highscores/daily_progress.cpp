#include "game/highscores/daily_progress.h"

#include <string>

#include "engine/core/world.h"
#include "engine/storage/preferences.h"
#include "game/replay/daily_round.h"

namespace game {

std::optional<std::chrono::sys_days> DailyProgress::DayOf(std::string_view day) {
    if (!DailyTicket::IsDate(day)) return std::nullopt;
    const auto number = [&](std::size_t from, std::size_t count) {
        int value = 0;
        for (std::size_t at = from; at < from + count; ++at) value = value * 10 + (day[at] - '0');
        return value;
    };
    return std::chrono::sys_days{std::chrono::year(number(0, 4)) / std::chrono::month(static_cast<unsigned>(number(5, 2))) /
                                 std::chrono::day(static_cast<unsigned>(number(8, 2)))};
}

void DailyProgress::RoundPlayed(engine::World& world, std::string_view day, int score) {
    const std::optional<std::chrono::sys_days> today = DayOf(day);
    if (!today) return;
    engine::Preferences& preferences = world.Prefs();
    const std::string date(day);
    if (const std::optional<int> best = BestOn(world, day); !best || score > *best) {
        preferences.SetString(BestDayKey, date);
        preferences.SetInt(BestScoreKey, score);
    }
    const std::optional<std::chrono::sys_days> last = DayOf(preferences.GetString(LastDayKey));
    // A second round the same day leaves the run as it is; a day played again from a record of an
    // earlier one (a clock set back) starts no new run either.
    if (last && *last >= *today) return;
    const int streak = last && *last + std::chrono::days(1) == *today ? preferences.GetInt(StreakKey) + 1 : 1;
    preferences.SetInt(StreakKey, streak);
    preferences.SetString(LastDayKey, date);
}

std::optional<int> DailyProgress::BestOn(engine::World& world, std::string_view day) {
    engine::Preferences& preferences = world.Prefs();
    if (day.empty() || preferences.GetString(BestDayKey) != day || !preferences.HasKey(BestScoreKey)) return std::nullopt;
    return preferences.GetInt(BestScoreKey);
}

int DailyProgress::StreakOn(engine::World& world, std::string_view day) {
    engine::Preferences& preferences = world.Prefs();
    const std::optional<std::chrono::sys_days> today = DayOf(day);
    const std::optional<std::chrono::sys_days> last = DayOf(preferences.GetString(LastDayKey));
    if (!today || !last || *last > *today || *last + std::chrono::days(1) < *today) return 0;
    return std::max(0, preferences.GetInt(StreakKey));
}

}  // namespace game
