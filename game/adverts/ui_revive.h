#pragma once
// Contract header: completed by the revive work.
#include "engine/core/component.h"
namespace game {
class UIRevive : public engine::ComponentOf<UIRevive> {
public:
    void ToggleRevive(bool show);
};
}  // namespace game
