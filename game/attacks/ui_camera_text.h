#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Label;
}  // namespace engine

namespace game {

class CameraFlash;

// The label that shows the camera flashes left. It is written only on flashes: before the first
// flash of a round it shows the text that the scene gives it.
class UICameraText : public engine::ComponentOf<UICameraText> {
public:
    // The first line of the label; the blank before the line break is part of the text.
    static constexpr const char* Heading = "Camera Flash \n";

    engine::Handle<CameraFlash> cameraFlash;
    engine::Handle<engine::Label> text;

    // Handler of CameraFlash::OnFlash.
    void UpdateText();

protected:
    void OnFirstFrame() override;
};

}  // namespace game
