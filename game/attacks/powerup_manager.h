#pragma once
// Contract header: completed by the power-up state work.
#include "engine/core/component.h"
namespace game {
class PowerupManager : public engine::ComponentOf<PowerupManager> {
public:
    static PowerupManager* Instance();
    bool gunActive = false;
};
}  // namespace game
