#pragma once
// Contract header: completed by the scoreboard work.
#include "engine/core/component.h"
namespace game {
class ScorePanele : public engine::ComponentOf<ScorePanele> {
public:
    void SkrivPoeng(int score);
};
}  // namespace game
