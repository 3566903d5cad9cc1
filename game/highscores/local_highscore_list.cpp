/*
 * Fills two label columns from the stored highscores at the first frame. Load and ShowScores both
 * append, so Reset has to run before them or old rows would appear again. The names and scores
 * lists are matched by index, and SortLists moves both in the same order to keep them so.
 */
#include "game/highscores/local_highscore_list.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/stable_order.h"
#include "engine/core/world.h"
#include "game/highscores/save_score.h"

namespace game {

void LocalHighscoreList::OnFirstFrame() {
    Reset();
    Load();
    ShowScores();
}

void LocalHighscoreList::Reset() {
    names.clear();
    scores.clear();
    if (engine::Label* label = HighName.Get()) label->text.clear();
    if (engine::Label* label = HighScore.Get()) label->text.clear();
}

void LocalHighscoreList::Load() {
    const Save stored = SaveScore::LoadGame(GetWorld());
    names.insert(names.end(), stored.names.begin(), stored.names.end());
    scores.insert(scores.end(), stored.scores.begin(), stored.scores.end());
}

void LocalHighscoreList::Addperson(const std::string& name, int score) {
    names.push_back(name);
    scores.push_back(score);
}

void LocalHighscoreList::SortLists() {
    // A damaged working copy with lists of unequal length is cut to its pairs rather than read
    // past the end of the shorter list.
    const std::size_t count = std::min(names.size(), scores.size());
    const std::vector<std::int64_t> keys(scores.begin(), scores.begin() + static_cast<std::ptrdiff_t>(count));
    // The order lists old positions, lowest score first: scores 50, 90, 70 give 0, 2, 1, and the
    // lists become 50, 70, 90.
    const std::vector<std::size_t> order = engine::StableOrder(keys);
    std::vector<std::string> sortedNames;
    std::vector<std::int32_t> sortedScores;
    sortedNames.reserve(count);
    sortedScores.reserve(count);
    for (std::size_t index : order) {
        sortedNames.push_back(std::move(names[index]));
        sortedScores.push_back(scores[index]);
    }
    names = std::move(sortedNames);
    scores = std::move(sortedScores);
}

void LocalHighscoreList::ShowScores() {
    SortLists();
    engine::Label* nameColumn = HighName.Get();
    engine::Label* scoreColumn = HighScore.Get();
    // The lists are lowest first, so walking from the back puts the best on top. The index is
    // unsigned: testing it before the decrement ends the loop after entry 0, and an empty list
    // adds nothing.
    for (std::size_t index = names.size(); index-- > 0;) {
        if (nameColumn) nameColumn->text += (names[index].empty() ? std::string("N/A") : names[index]) + "\n";
    }
    for (std::size_t index = scores.size(); index-- > 0;) {
        if (scoreColumn) scoreColumn->text += std::to_string(scores[index]) + "\n";
    }
}

}  // namespace game
