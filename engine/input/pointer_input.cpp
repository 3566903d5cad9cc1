#include "engine/input/pointer_input.h"

#include "engine/input/reference_units.h"

namespace engine {

void PointerInput::QueuePress(float x, float y) { queued_.push_back({x, y, 0}); }

void PointerInput::MoveTo(float x, float y) {
    lastMove_ = {x, y, 0};
    moved_ = true;
}

void PointerInput::SnapPress(int screenWidth, int screenHeight) {
    if (!pressed_) return;
    const float scale = ReferenceUnits::Scale(screenWidth, screenHeight);
    position_ = {ReferenceUnits::ToPixels(ReferenceUnits::ToSteps(position_.x, scale), scale),
                 ReferenceUnits::ToPixels(ReferenceUnits::ToSteps(position_.y, scale), scale), 0};
}

void PointerInput::BeginFrame() {
    pressed_ = false;
    if (moved_) {
        position_ = lastMove_;
        moved_ = false;
    }
    if (nextQueued_ < queued_.size()) {
        position_ = queued_[nextQueued_++];
        pressed_ = true;
        if (nextQueued_ == queued_.size()) {
            queued_.clear();
            nextQueued_ = 0;
        }
    }
}

}  // namespace engine
