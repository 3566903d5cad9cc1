/*
 * Writes the round's score as decimal text into the label found at creation, if one exists.
 */
#include "game/highscores/score_panele.h"

#include <string>

#include "engine/core/scene_object.h"

namespace game {

void ScorePanele::OnCreate() { scoreText = Object().GetComponent<engine::Label>(); }

void ScorePanele::SkrivPoeng(int score) {
    if (engine::Label* label = scoreText.Get()) label->text = std::to_string(score);
}

}  // namespace game
