/*
 * Converts between screen pixels and world positions for an orthographic view, and registers the
 * camera with the world while it is enabled. Both conversions read the screen size afresh, so they
 * undo each other only while size and camera stay unchanged. The screen height must not be zero.
 */
#include "engine/rendering/camera.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

int Camera::PixelWidth() const { return GetWorld().ScreenWidth(); }
int Camera::PixelHeight() const { return GetWorld().ScreenHeight(); }
float Camera::Aspect() const { return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight()); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const float halfHeight = orthographicSize;
    const float halfWidth = orthographicSize * Aspect();
    // With orthographicSize 5 on an 800 by 400 screen, halfWidth is 10, so pixel x 600 becomes
    // (1.5 - 1) * 10 = 5.
    const Vector3 local{(screen.x / static_cast<float>(PixelWidth()) * 2.0f - 1.0f) * halfWidth,
                        (screen.y / static_cast<float>(PixelHeight()) * 2.0f - 1.0f) * halfHeight, screen.z};
    return Object().Position() + Object().Rotation() * local;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    // Takes the position off before the rotation, the reverse of ScreenToWorldPoint.
    const Vector3 local = Object().Rotation().Inverse() * (world - Object().Position());
    const float halfHeight = orthographicSize;
    const float halfWidth = orthographicSize * Aspect();
    return {(local.x / halfWidth + 1.0f) * 0.5f * static_cast<float>(PixelWidth()),
            (local.y / halfHeight + 1.0f) * 0.5f * static_cast<float>(PixelHeight()), local.z};
}

void Camera::OnEnabled() { GetWorld().RegisterCamera(*this); }
void Camera::OnDisabled() { GetWorld().UnregisterCamera(*this); }

}  // namespace engine
