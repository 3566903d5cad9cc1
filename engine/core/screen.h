#pragma once

#include <vector>

namespace engine {

class Camera;

// How far the screen's safe area (clear of notches, rounded corners and the home bar) lies inside
// each edge of the screen, in pixels.
struct SafeAreaInsets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    constexpr bool operator==(const SafeAreaInsets&) const = default;
};

// The screen a world is shown on: its size in pixels, its safe area and the cameras that look at
// it, in creation order.
class Screen {
public:
    Screen(int width, int height) : width_(width), height_(height) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    // At least one pixel each way; the safe area is kept inside the new size.
    void SetSize(int width, int height);
    // The interface keeps its controls inside the safe area; the play field still fills the screen.
    const SafeAreaInsets& SafeArea() const { return safeArea_; }
    void SetSafeArea(SafeAreaInsets insets);

    // The first enabled main camera, kept up to date as cameras are enabled and disabled.
    Camera* MainCamera() const;
    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    // Destroyed cameras leave the list (at the end of a frame).
    void ForgetDestroyedCameras();

private:
    int width_;
    int height_;
    SafeAreaInsets safeArea_;
    std::vector<Camera*> cameras_;
};

}  // namespace engine
