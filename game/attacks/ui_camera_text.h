#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Label;
}  // namespace engine

namespace game {

class CameraFlash;

// The label that shows the camera flashes left, always as the heading and the count with an "x".
// It is written at its first frame and whenever the count changes (the camera card's flashes at the
// round's start, each flash), so it never shows a count the round does not have.
class UICameraText : public engine::ComponentOf<UICameraText> {
public:
    // The first line of the label; the blank before the line break is part of the text.
    static constexpr const char* Heading = "Camera Flash \n";

    engine::Handle<CameraFlash> cameraFlash;
    engine::Handle<engine::Label> text;

    // Handler of CameraFlash::OnFlashCountChanged.
    void UpdateText();

protected:
    void OnFirstFrame() override;
};

}  // namespace game
