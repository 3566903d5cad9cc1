#pragma once
// Contract header: completed by the leaderboard-client work.
#include <string>
#include "engine/core/component.h"
namespace game {
class GlobalHighscores : public engine::ComponentOf<GlobalHighscores> {
public:
    void AddNewHighscore(const std::string& username, int score);
};
}  // namespace game
