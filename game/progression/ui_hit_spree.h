#pragma once
// Contract header: completed by the score work.
#include "engine/core/component.h"
namespace game {
class UIHitSpree : public engine::ComponentOf<UIHitSpree> {
public:
    void UpdateHitSpree();
};
}  // namespace game
