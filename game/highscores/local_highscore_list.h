#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/label.h"

namespace game {

// Shows the device's highscore list, best first, in two labels: a names column and a scores
// column, nine lines each ("N/A" for an empty name). It rebuilds its working copy from the
// highscore file at its first frame and never writes the file.
//
// Scene: set HighName and HighScore. The scoreboard screen (UIScoreBoardMode) expects them to be
// its own two column labels.
class LocalHighscoreList : public engine::ComponentOf<LocalHighscoreList> {
public:
    engine::Handle<engine::Label> HighName;
    engine::Handle<engine::Label> HighScore;
    std::vector<std::string> names;
    std::vector<std::int32_t> scores;

    // Empties both working lists and both labels.
    void Reset();
    // Appends the stored entries to the working lists, in stored order.
    void Load();
    void Addperson(const std::string& name, int score);
    // Orders the working lists by score, lowest first, each name kept beside its score.
    void SortLists();
    // Sorts, then appends the entries, best first, to whatever the labels hold.
    void ShowScores();

protected:
    void OnFirstFrame() override;
};

}  // namespace game
