#pragma once

namespace engine {
class RectTransform;
class SceneObject;
}  // namespace engine

namespace game {

// Where a button of the play field stands on screen. Without a slot it stands at a fixed share of
// the screen (fractions of width and height), as it always did; with a slot (an interface
// rectangle that the round's layout keeps clear for it, inside the safe area) it stands on the
// slot's centre and is scaled across the screen so that its collider's box just fits the slot.
// Either way it is taken at distance 0 from the main camera and moved `depthOffset` along z.
// Returns false, having logged why, when there is no main camera.
struct ScreenPlacement {
    float screenX = 0.5f;
    float screenY = 0.5f;
    float depthOffset = 0;
    const engine::RectTransform* slot = nullptr;
};
bool PlaceOnScreen(engine::SceneObject& object, const ScreenPlacement& placement, const char* what);

}  // namespace game
