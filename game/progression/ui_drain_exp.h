#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_group.h"
#include "game/progression/level_info.h"

namespace game {

class ScorePanele;

// Pours a round's experience into the player's level after the round: the panel shows "Exp: " and
// the amount, then the level bar fills slide by slide while the number counts down; each full bar
// is a level-up. Each slide's experience is saved to the level file the moment the slide begins,
// so leaving the scene early loses nothing already shown. After the last slide the panel fades out
// and deactivates itself.
//
// Scene: put it on the panel, which needs a PanelGroup (taken at the first frame) and set expText,
// levelText and levelFlash. The game manager starts the routine "StartDrain" by name with the
// experience (int). If nobody has started it by the first frame, it starts itself with the number
// on the scene's ScorePanele (looked up at the first frame; may be absent).
class UIDrainExp : public engine::ComponentOf<UIDrainExp> {
public:
    // True from creation until the drain has finished; UIConstrictButtonWhileDraining reads it.
    bool Draining = true;
    engine::Handle<engine::Label> expText;
    engine::Handle<engine::Label> levelText;
    engine::Handle<engine::Image> levelFlash;
    engine::Handle<engine::PanelGroup> canvasRenderer;
    LevelInfo levelInfo;
    bool stupidDraining = false;
    // Alpha lost per second while fading.
    float fadeSpeed = 0.6f;
    float timeFirstSlide = 0;
    float timePerSlide = 0;

    engine::Routine StartDrain(int expAmount);

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
    engine::Routine CreateNamedRoutine(std::string_view name, const engine::RoutineArgument& argument) override;

private:
    // Counts the number shown down from startAmount by amountLess over `time` seconds.
    engine::Routine DrainExp(int startAmount, int amountLess, float time);
    void SetFill(float fill);
    float Fill() const;
    void SetExpText(int amount);

    engine::Handle<ScorePanele> scorePanel_;
};

}  // namespace game
