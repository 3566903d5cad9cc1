/*
 * Turns a share of the screen or the centre of a slot into a pixel, and has the main camera turn
 * that pixel into the world position where the object is put.
 */
#include "game/attacks/screen_placement.h"

#include <algorithm>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/rendering/camera.h"
#include "engine/ui/rect_transform.h"

namespace game {

bool PlaceOnScreen(engine::SceneObject& object, const ScreenPlacement& placement, const char* what) {
    engine::World& world = object.GetWorld();
    const engine::Camera* camera = world.MainCamera();
    if (!camera) {
        world.GetLog().Error(std::string(what) + " found no main camera to place itself by");
        return false;
    }
    const float width = static_cast<float>(camera->PixelWidth()), height = static_cast<float>(camera->PixelHeight());
    engine::Vector3 screenPoint{placement.screenX * width, placement.screenY * height, 0};
    if (placement.slot) {
        const engine::ScreenRect slot = placement.slot->Rect();
        screenPoint = {slot.x + slot.width * 0.5f, slot.y + slot.height * 0.5f, 0};
        // The camera shows 2 × orthographicSize world units over the screen's height.
        const float unitsPerPixel = 2 * camera->orthographicSize / height;
        if (const auto* box = object.GetComponent<engine::BoxCollider>()) {
            const float footprint = std::max(box->size.x, box->size.y);
            // The box's longer side is fitted to the slot's shorter one. With orthographicSize 5
            // on a screen 1000 pixels high, a pixel is 0.01 units, so a 200 by 100 slot gives 1
            // unit and a box 2 units long gets scale 0.5. A box without extent keeps its scale, as
            // there is nothing to divide by.
            if (footprint > 0) {
                // Depth is left alone: the box must still reach the play plane.
                const float scale = std::min(slot.width, slot.height) * unitsPerPixel / footprint;
                object.SetLocalScale({scale, scale, 1});
            }
        }
    }
    object.SetPosition(camera->ScreenToWorldPoint(screenPoint) + engine::Vector3{0, 0, placement.depthOffset});
    return true;
}

}  // namespace game
