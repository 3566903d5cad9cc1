#pragma once
// Contract header: completed by the experience-drain work. Routine started by name: "StartDrain"
// with the experience (int) as its argument.
#include "engine/core/component.h"
namespace game {
class UIDrainExp : public engine::ComponentOf<UIDrainExp> {};
}  // namespace game
