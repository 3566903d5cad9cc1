#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/rendering/sprite_renderer.h"

namespace game {

// Shows the background stored under "ActiveBackground" in its scene, chosen once at the first
// frame. The click particles read ActiveBackground.
//
// Scene: put it on (or above) the object whose SpriteRenderer draws the background, and list every
// background sprite in Backgrounds, each named after its background; element 0 is the fallback for
// a missing or unknown name.
class DisplayActiveBackground : public engine::ComponentOf<DisplayActiveBackground> {
public:
    std::string ActiveBackground;
    std::vector<std::string> Backgrounds;

protected:
    void OnFirstFrame() override;
};

}  // namespace game
