#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Animator;
class Label;
}  // namespace engine

namespace game {

// The spree counter: the current spree followed by "x". Every component that changes
// GameManager::hitSpree calls UpdateHitSpree right after.
class UIHitSpree : public engine::ComponentOf<UIHitSpree> {
public:
    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::Label> spreeText;

    void UpdateHitSpree();
};

}  // namespace game
