#pragma once

#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/platform/render/text_layout.h"
#include "engine/ui/rect_transform.h"

namespace engine::platform {

class DrawList;

// Draws text as glyph quads from the fonts' bakes, laid out as labels are (see LayOutText), with
// an optional outline under every glyph. Its line buffer is kept between texts, so a steady frame
// allocates nothing.
class TextDrawer {
public:
    explicit TextDrawer(InterfaceFonts fonts);

    // `text` at `referenceSize` reference pixels in `rect` (screen pixels, `screenScale` per
    // reference pixel). An outline of `outlinePixels` screen pixels goes under every glyph first.
    // Nothing is drawn from a bake that is no texture yet.
    void Draw(DrawList& list, std::string_view text, float referenceSize, float screenScale, ScreenRect rect,
              TextAlignment alignment, Color color, float outlinePixels = 0, Color outlineColor = Color::Black(), int rows = 0);
    const InterfaceFonts& Fonts() const { return fonts_; }

private:
    InterfaceFonts fonts_;
    std::vector<TextLine> lines_;
};

}  // namespace engine::platform
