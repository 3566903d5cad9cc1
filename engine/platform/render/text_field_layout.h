#pragma once

#include "engine/math/color.h"
#include "engine/platform/render/font_face.h"
#include "engine/platform/render/text_layout.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

namespace engine {
class TextInputField;
}

namespace engine::platform {

class PictureFinder;

// How a text field's text is set, in screen pixels: where it may run (the field's rectangle less
// its inset on either side), its size and colours, and the face it is drawn with. The page's own
// input, which stands in for a field while the player types in the browser, is set from the same
// numbers, so that the text does not move or change when the edit ends.
struct TextFieldLayout {
    ScreenRect inner;
    // Padding either side of the text: the frame's nine-slice border (its rim and rounding), or a
    // small margin for a field without a sliced frame.
    float inset = 0;
    // The text's height from the font's ascender to its descender, as DrawText takes it.
    float pixelSize = 0;
    float referenceSize = 0;
    Color color;
    // The placeholder is the text colour at `placeholderStrength`.
    Color placeholderColor;
    static constexpr float placeholderStrength = 0.7f;
    TextAlignment alignment;
    const FontFace* face = nullptr;
};

// The text of a field in `rect` (screen pixels, as laid out), drawn at `screenScale` pixels per
// reference pixel: its label's size, colour and alignment (half the field's height, a dark ink
// and left-aligned without one), kept clear of the rim of the field's framing picture.
TextFieldLayout LayOutTextField(const TextInputField& field, ScreenRect rect, float screenScale,
                                const InterfaceFonts& fonts, PictureFinder& pictures);

}  // namespace engine::platform
