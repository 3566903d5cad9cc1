/*
 * Compares the screen's size and safe area with the remembered ones every frame and has
 * PlaceOnScreen put the button back over its slot when they differ.
 */
#include "game/attacks/stay_over_slot.h"

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "game/attacks/screen_placement.h"

namespace game {

void StayOverSlot::OnFrame() {
    const engine::World& world = GetWorld();
    if (world.ScreenWidth() == placedWidth_ && world.ScreenHeight() == placedHeight_ && world.SafeArea() == placedInsets_)
        return;
    const engine::RectTransform* target = slot.Get();
    if (!target) return;
    // Remembered only once the slot is there; until then every frame tries again.
    placedWidth_ = world.ScreenWidth();
    placedHeight_ = world.ScreenHeight();
    placedInsets_ = world.SafeArea();
    PlaceOnScreen(Object(), {0.5f, 0.5f, depthOffset, target}, "A button of the play field");
}

}  // namespace game
