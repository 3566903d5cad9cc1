#include "game/progression/ui_constrict_button_while_draining.h"

#include "engine/core/world.h"
#include "game/progression/ui_drain_exp.h"

namespace game {

void UIConstrictButtonWhileDraining::OnFirstFrame() {
    button = Object().GetComponent<engine::Button>();
    drainExp = GetWorld().FindFirst<UIDrainExp>();
}

void UIConstrictButtonWhileDraining::OnFrame() {
    engine::Button* controlled = button.Get();
    if (!controlled) return;
    // The drain's handle stays valid after its panel deactivates itself, so its Draining flag is
    // still read then (and is false).
    const UIDrainExp* drain = drainExp.Get();
    if (drain && drain->Draining) {
        controlled->interactable = false;
    } else if (!controlled->interactable) {
        controlled->interactable = true;
    }
}

}  // namespace game
