/*
 * Picks one background at the first frame by matching the stored preference against the scene's
 * own sprite list, then hands the pick to a child renderer and to the ActiveBackground field.
 */
#include "game/menus/display_active_background.h"

#include "engine/core/world.h"
#include "engine/storage/preferences.h"
#include "game/menus/select_background_type.h"

namespace game {

void DisplayActiveBackground::OnFirstFrame() {
    engine::World& world = GetWorld();
    if (Backgrounds.empty()) {
        world.GetLog().Error("DisplayActiveBackground has no backgrounds to show");
        return;
    }
    engine::SpriteRenderer* renderer = Object().GetComponentInChildren<engine::SpriteRenderer>();
    const std::string stored = world.Prefs().GetString(SelectBackgroundType::BackgroundPlayerPref);
    std::string choice = Backgrounds[0];
    // The last match wins, should a sprite be listed twice.
    for (const std::string& sprite : Backgrounds)
        if (sprite == stored) choice = sprite;
    if (renderer) {
        renderer->sprite = choice;
    } else {
        world.GetLog().Error("DisplayActiveBackground found no SpriteRenderer to draw with");
    }
    // Set even when no renderer was found, so readers of the field still get a listed name; an
    // empty list returns before this.
    ActiveBackground = choice;
}

}  // namespace game
