#pragma once

namespace game {

// Something a tap (or a gun shot) can hit. The hit test finds it among the components of the
// objects whose colliders lie within reach.
class IClickable {
public:
    virtual ~IClickable() = default;
    virtual void OnClicked() = 0;
};

}  // namespace game
