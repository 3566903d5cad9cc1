#pragma once
// Contract header: completed by the screen-fade work. Routines started by name: "FadeIn", "FadeOut".
#include "engine/core/component.h"
namespace game {
class FadePanel : public engine::ComponentOf<FadePanel> {};
}  // namespace game
