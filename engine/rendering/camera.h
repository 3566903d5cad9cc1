#pragma once

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"

namespace engine {

// An orthographic camera. The main camera stands at z = -10 looking along +z; `orthographicSize` is
// half the height of the view in world units, and the width follows the screen's aspect ratio.
class Camera : public ComponentOf<Camera> {
public:
    float orthographicSize = 5;
    bool isMain = true;
    Color background = Color::FromBytes(16, 60, 110);

    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;
    // A screen point (pixels, bottom-left origin; z = distance in front of the camera) in the world.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // A world point on the screen (z = distance in front of the camera).
    Vector3 WorldToScreenPoint(Vector3 world) const;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
};

}  // namespace engine
