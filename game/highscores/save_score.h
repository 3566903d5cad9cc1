#pragma once

#include <string>

#include "game/highscores/save.h"

namespace engine { class World; }

namespace game {

// The device's highscore file, "<data directory>/SaveData.Highscores": one Save record of nine
// entries, re-created whole (atomically) on every write. The world gives the data directory and
// the log. A file that cannot be read is logged, kept aside for the player under a new name and
// replaced by a fresh list.
class SaveScore {
public:
    static constexpr const char* FileName = "/SaveData.Highscores";

    // Files one round's score under a name (the stored player name, empty when none was set).
    // The new entry lands below every entry with an equal or higher score; the ninth is dropped.
    static void SaveGame(engine::World& world, int newScore, const std::string& newName);
    // The stored list; creates the file with nine placeholders first if it is missing.
    static Save LoadGame(engine::World& world);

    // The insertion of one entry into a list, as SaveGame does it before writing.
    static void Insert(Save& record, int newScore, const std::string& newName);
    static std::string FilePath(const engine::World& world);
};

}  // namespace game
