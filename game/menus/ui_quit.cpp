/*
 * Connects the button on its own object to the world's quit call; without a button, nothing is
 * bound.
 */
#include "game/menus/ui_quit.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"

namespace game {

void UIQuit::OnCreate() {
    if (engine::Button* button = Object().GetComponent<engine::Button>())
        button->OnClick.Subscribe(*this, &UIQuit::Quit, "UIQuit.Quit");
}

void UIQuit::Quit() { GetWorld().Quit(); }

}  // namespace game
