#pragma once
// Contract header: completed by the score work.
#include "engine/core/component.h"
namespace game {
class UIScoreScript : public engine::ComponentOf<UIScoreScript> {
public:
    int Score() const;
};
}  // namespace game
