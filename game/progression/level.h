#pragma once

#include <limits>
#include <string>

#include "game/progression/level_info.h"

namespace engine { class World; }

namespace game {

// The level arithmetic and the level file. Nothing is kept in memory: every query reads the file
// "<data directory>/SaveData.LevelInfo" and every change re-creates it whole, atomically. The world
// gives the data directory and the log.
//
// Rising from level L to L + 1 costs 5 × (L + 1)² experience; levels have no upper bound.
class Level {
public:
    static constexpr const char* FileName = "/SaveData.LevelInfo";
    // The most levels AmountOfLevels counts.
    static constexpr int MaxLevelsCounted = 200;

    static int CurrentLevel(engine::World& world) { return GetLevelInfo(world).Level; }
    static int CurrentExperience(engine::World& world) { return GetLevelInfo(world).Experience; }
    // The cost of the next level, with the level read from the file.
    static int ExpToNextLevel(engine::World& world) { return ExpToLevel(NextLevel(CurrentLevel(world))); }
    // The level after `level`; the highest an int holds has no other after it, so it is its own.
    static int NextLevel(int level) { return level < std::numeric_limits<int>::max() ? level + 1 : level; }

    // The cost of reaching `startLevel` from the level below it: 5 × startLevel², rounded down.
    static int ExpToLevel(int startLevel);
    // The experience from `startLevel` to `targetLevel`; 0 when the target is not above the start.
    static int ExpToLevels(int startLevel, int targetLevel);
    // How many levels `expAmount` would buy from the current level (stored experience not
    // counted), from 0 to MaxLevelsCounted.
    static int AmountOfLevels(engine::World& world, int expAmount);

    // Adds experience (a negative amount lowers it; the level never falls), levels up and saves.
    static void AddExperience(engine::World& world, int amount);
    // The stored record; creates the file first if it is missing, and replaces a damaged one
    // (kept aside for the player) by the starting record.
    static LevelInfo GetLevelInfo(engine::World& world);

    static std::string FilePath(const engine::World& world);

private:
    static bool Initialize(engine::World& world);
    // The stored record, or nothing when no file could be made.
    static std::optional<LevelInfo> ReadOrCreate(engine::World& world);
};

}  // namespace game
