#pragma once

#include "game/menus/ui_load_scene.h"

namespace game {

// The play button: a scene-change button under a type of its own, so that the scene and tools can
// tell it from the others. It behaves exactly like UILoadScene and has the same scene settings.
// It adds no code, so it has no source file.
class UIPlayScript : public engine::ComponentOf<UIPlayScript, UILoadScene> {};

}  // namespace game
