#include "game/progression/level.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/world.h"
#include "engine/storage/atomic_file.h"

namespace game {
namespace {

constexpr const char* initializationFailed = "Yo, your initialization is dogshit";

int ClampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
}

bool WriteRecord(engine::World& world, const LevelInfo& record) {
    const std::string path = Level::FilePath(world);
    std::string error = "there is no data directory";
    if (!path.empty() && engine::WriteFileAtomically(path, LevelInfo::Encode(record), &error)) return true;
    world.GetLog().Error("The level file could not be written: " + error);
    return false;
}

}  // namespace

std::string Level::FilePath(const engine::World& world) {
    // Without a data directory the joined path would point at the filesystem's root, which is
    // never where a player's progress belongs.
    if (world.DataDirectory().empty()) return {};
    return world.DataDirectory() + FileName;
}

int Level::ExpToLevel(int startLevel) {
    // Single precision, as the level costs have always been computed; the clamp keeps absurd
    // levels from turning into an undefined conversion.
    const float level = static_cast<float>(startLevel);
    const float cost = std::floor(level * level * 5.0f);
    if (cost >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(cost);
}

int Level::ExpToLevels(int startLevel, int targetLevel) {
    std::int64_t total = 0;
    for (std::int64_t level = static_cast<std::int64_t>(startLevel) + 1; level <= targetLevel; ++level) {
        total += ExpToLevel(static_cast<int>(level));
        if (total >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    }
    return static_cast<int>(total);
}

int Level::AmountOfLevels(engine::World& world, int expAmount) {
    const int level = CurrentLevel(world);
    // The running sum equals ExpToLevels(level, level + k) for each k.
    std::int64_t cost = 0;
    for (int k = 1; k <= MaxLevelsCounted; ++k) {
        // No level past the highest an int holds: its cost stands for the ones beyond it.
        cost += ExpToLevel(static_cast<int>(std::min<std::int64_t>(std::int64_t{level} + k, std::numeric_limits<int>::max())));
        if (cost > expAmount) return k - 1;
    }
    return MaxLevelsCounted;
}

void Level::AddExperience(engine::World& world, int amount) {
    const std::optional<LevelInfo> stored = ReadOrCreate(world);
    if (!stored) {
        world.GetLog().Error(initializationFailed);
        return;
    }
    // Sums are taken in 64 bits so that a huge or very negative amount cannot wrap around.
    std::int64_t total = static_cast<std::int64_t>(stored->Experience) + amount;
    int level = stored->Level;
    while (level < std::numeric_limits<int>::max() && total >= ExpToLevel(level + 1)) {
        total -= ExpToLevel(level + 1);
        ++level;
    }
    if (WriteRecord(world, LevelInfo(level, ClampToInt(total)))) world.GetLog().Info("Level Saved");
}

LevelInfo Level::GetLevelInfo(engine::World& world) {
    if (std::optional<LevelInfo> stored = ReadOrCreate(world)) return *stored;
    world.GetLog().Error(initializationFailed);
    return LevelInfo(0, 0);
}

bool Level::Initialize(engine::World& world) {
    if (!WriteRecord(world, LevelInfo(0, 0))) return false;
    world.GetLog().Info("Level Initialized");
    return true;
}

std::optional<LevelInfo> Level::ReadOrCreate(engine::World& world) {
    const std::string path = FilePath(world);
    if (path.empty() || !engine::FileExists(path)) {
        if (!Initialize(world)) return std::nullopt;
        return LevelInfo(0, 0);
    }
    const std::optional<std::string> bytes = engine::ReadWholeFile(path);
    if (bytes) {
        if (std::optional<LevelInfo> record = LevelInfo::Decode(*bytes)) return record;
    }
    // A damaged file is kept for the player under a new name, and play goes on from the start.
    // If it cannot be moved, it is left alone rather than overwritten.
    const std::string aside = engine::SetFileAside(path);
    if (aside.empty()) {
        world.GetLog().Error("The level file " + path + " could not be read and could not be set aside");
        return std::nullopt;
    }
    world.GetLog().Error("The level file " + path + " could not be read; it was kept as " + aside +
                         "; starting again at level 0");
    if (!Initialize(world)) return std::nullopt;
    return LevelInfo(0, 0);
}

}  // namespace game
