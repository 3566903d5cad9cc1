#include "engine/core/screen.h"

#include <algorithm>

#include "engine/rendering/camera.h"

namespace engine {

void Screen::SetSize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    SetSafeArea(safeArea_);
}

void Screen::SetSafeArea(SafeAreaInsets insets) {
    // Insets never cross: whatever a platform reports, at least one pixel is left in each direction.
    insets.left = std::clamp(insets.left, 0, width_ - 1);
    insets.right = std::clamp(insets.right, 0, width_ - 1 - insets.left);
    insets.bottom = std::clamp(insets.bottom, 0, height_ - 1);
    insets.top = std::clamp(insets.top, 0, height_ - 1 - insets.bottom);
    safeArea_ = insets;
}

Camera* Screen::MainCamera() const {
    for (Camera* camera : cameras_)
        if (camera->isMain && camera->IsActiveAndEnabled()) return camera;
    return nullptr;
}

void Screen::AddCamera(Camera& camera) {
    if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end()) {
        auto position = std::lower_bound(cameras_.begin(), cameras_.end(), &camera, [](Camera* a, Camera* b) {
            return a->CreationOrder() < b->CreationOrder();
        });
        cameras_.insert(position, &camera);
    }
}

void Screen::RemoveCamera(Camera& camera) { std::erase(cameras_, &camera); }

void Screen::ForgetDestroyedCameras() {
    std::erase_if(cameras_, [](const Camera* camera) { return camera->IsDestroyed(); });
}

}  // namespace engine
