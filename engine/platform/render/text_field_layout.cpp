#include "engine/platform/render/text_field_layout.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/platform/render/picture_finder.h"
#include "engine/ui/image.h"
#include "engine/ui/text_input_field.h"

namespace engine::platform {

TextFieldLayout LayOutTextField(const TextInputField& field, ScreenRect rect, float screenScale,
                                const InterfaceFonts& fonts, PictureFinder& pictures) {
    const SceneObject& object = field.Object();
    const Label* label = object.GetComponent<Label>();
    if (label && !label->IsEnabled()) label = nullptr;
    const Image* frame = object.GetComponent<Image>();
    const SpriteFrame* picture = frame && frame->IsEnabled() && !frame->sprite.empty() ? pictures.Find(frame->sprite) : nullptr;
    TextFieldLayout layout;
    // The text keeps clear of the frame's rim: inside its slice borders, which the nine-slice
    // drawing keeps at their size (shrunk only when the field is narrower than both).
    float inset = 16;
    if (picture && picture->IsSliced()) inset = std::max(picture->borderLeft, picture->borderRight);
    layout.inset = std::min(inset * screenScale, rect.width * 0.25f);
    layout.inner = {rect.x + layout.inset, rect.y, std::max(0.0f, rect.width - 2 * layout.inset), rect.height};
    layout.referenceSize = label ? label->fontSize : rect.height / screenScale * 0.5f;
    layout.pixelSize = layout.referenceSize * screenScale;
    layout.color = label ? label->color : Color::FromBytes(40, 40, 60);
    // Lighter than the text, so that it reads as a hint, yet still legible (4.5:1 on the cream).
    layout.placeholderColor = layout.color;
    layout.placeholderColor.a *= TextFieldLayout::placeholderStrength;
    layout.alignment = label ? label->alignment : TextAlignment::Left;
    layout.face = layout.referenceSize < fonts.smallBelow && fonts.small ? fonts.small : fonts.display;
    return layout;
}

}  // namespace engine::platform
