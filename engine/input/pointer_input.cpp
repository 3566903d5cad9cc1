#include "engine/input/pointer_input.h"

#include "engine/input/reference_units.h"

namespace engine {

void PointerInput::QueuePress(float x, float y) {
    if (queuedCount_ == MaxQueuedPresses) {
        ++dropped_;
        return;
    }
    // With the oldest press in slot 30 and 5 waiting, the new one goes to (30 + 5) % 32 = slot 3.
    queued_[(queuedFirst_ + queuedCount_) % MaxQueuedPresses] = {x, y, 0};
    ++queuedCount_;
}

void PointerInput::QueueControlPress(float x, float y) {
    if (queuedControlCount_ == MaxControlPresses) {
        ++dropped_;
        return;
    }
    queuedControl_[queuedControlCount_++] = {x, y, 0};
}

void PointerInput::MoveTo(float x, float y) {
    lastMove_ = {x, y, 0};
    moved_ = true;
}

void PointerInput::SnapPresses(int screenWidth, int screenHeight) {
    if (frameCount_ == 0 && controlFrameCount_ == 0) return;
    const float scale = ReferenceUnits::Scale(screenWidth, screenHeight);
    const auto snap = [scale](float pixels) { return ReferenceUnits::ToPixels(ReferenceUnits::ToSteps(pixels, scale), scale); };
    for (std::size_t index = 0; index < controlFrameCount_; ++index)
        controlFrame_[index] = {snap(controlFrame_[index].x), snap(controlFrame_[index].y), 0};
    if (frameCount_ == 0) return;
    for (std::size_t index = 0; index < frameCount_; ++index) frame_[index] = {snap(frame_[index].x), snap(frame_[index].y), 0};
    position_ = frame_[0];
}

bool PointerInput::PlayFieldPressedThisFrame() const {
    for (std::size_t index = 0; index < frameCount_; ++index)
        if (!takenByInterface_[index]) return true;
    return false;
}

Vector3 PointerInput::FirstPlayFieldPress() const {
    for (std::size_t index = 0; index < frameCount_; ++index)
        if (!takenByInterface_[index]) return frame_[index];
    return position_;
}

void PointerInput::BeginFrame() {
    frameCount_ = 0;
    takenByInterface_.fill(false);
    acting_ = false;
    if (moved_) {
        position_ = lastMove_;
        moved_ = false;
    }
    while (queuedCount_ > 0 && frameCount_ < MaxPressesPerFrame) {
        frame_[frameCount_++] = queued_[queuedFirst_];
        queuedFirst_ = (queuedFirst_ + 1) % MaxQueuedPresses;
        --queuedCount_;
    }
    if (frameCount_ > 0) position_ = frame_[0];
    controlFrameCount_ = queuedControlCount_;
    for (std::size_t index = 0; index < queuedControlCount_; ++index) controlFrame_[index] = queuedControl_[index];
    queuedControlCount_ = 0;
}

}  // namespace engine
