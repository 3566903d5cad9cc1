#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/label.h"

namespace game {

// The post-round screen's label showing the round's score. Put it on an object with a Label; it
// takes that label at creation. The game manager writes the score into it when the post-round scene
// begins, and the experience drain may read the number back (UIDrainExp).
class ScorePanele : public engine::ComponentOf<ScorePanele> {
public:
    engine::Handle<engine::Label> scoreText;

    // Shows `score` in decimal ("-2" for -2).
    void SkrivPoeng(int score);

protected:
    void OnCreate() override;
};

}  // namespace game
