#include "game/menus/ui_drop_shadow_text.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/label.h"

namespace game {

void UIDropShadowText::OnFirstFrame() {
    dropShadowText = Object().GetComponent<engine::Label>();
    if (!dropShadowText) GetWorld().GetLog().Error("UIDropShadowText has no Label to write to");
    if (!ParentText) GetWorld().GetLog().Error("UIDropShadowText has no ParentText to follow");
}

void UIDropShadowText::OnFrame() {
    const engine::Label* parent = ParentText.Get();
    // Written only on a change, so that a steady label costs a comparison and nothing else.
    if (dropShadowText && parent && dropShadowText->text != parent->text) dropShadowText->text = parent->text;
}

}  // namespace game
