#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>
#include <vector>

#include "engine/platform/render/font_face.h"
#include "engine/ui/rect_transform.h"

namespace engine {
enum class TextAlignment;
}

namespace engine::platform {

// The fonts the interface uses: a heavy display face for large text and a plainer one for small
// labels (below `smallBelow` reference pixels).
struct InterfaceFonts {
    const FontFace* display = nullptr;
    const FontFace* small = nullptr;
    float smallBelow = 40;
};

// The pixel sizes both platforms bake the two faces at; text is drawn from the nearest bake at or
// above its size, so these decide its metrics as much as the font files do.
inline constexpr int displayBakeSizes[] = {48, 96, 160};
inline constexpr int smallBakeSizes[] = {32, 64};

// One laid-out line: the bytes of the text it shows, its width (the sum of its advances), where its
// pen starts and its baseline, in screen pixels (origin at the bottom left).
struct TextLine {
    std::size_t begin = 0, end = 0;
    float width = 0;
    float pen = 0;
    float baseline = 0;
};

// Where a text goes in its rectangle, as the renderer draws it. `box` is the union of the line
// boxes (each from its pen to the end of its advances and from the descent to the ascent), which
// is what the text needs of its rectangle.
struct TextLayout {
    const FontFace::Bake* bake = nullptr;
    // Screen pixels per pixel of the bake.
    float scale = 1;
    float ascent = 0, descent = 0, lineHeight = 0;
    ScreenRect box;
};

// Lays out `text` at `referenceSize` reference pixels (times `screenScale` on the screen) in
// `rect`: lines break at newlines and, where a line is wider than the rectangle, at spaces (a
// single word wider than the rectangle stays whole and overflows); the block is centred
// vertically and each line aligned. Fills `lines` (cleared first; its storage is reused, so a
// steady frame allocates nothing). False when there is nothing to lay out: no face, no bake or no
// text. With `rows` above 0 the lines go one to a row instead, in that many rows of equal height
// from the top of the rectangle (see Label::rows).
bool LayOutText(const InterfaceFonts& fonts, std::string_view text, float referenceSize, float screenScale,
                ScreenRect rect, TextAlignment alignment, std::vector<TextLine>& lines, TextLayout& layout, int rows = 0);

// The box that the laid-out glyphs ink (their quads as drawn, without an outline); empty when no
// glyph has ink.
ScreenRect InkBoxOf(std::string_view text, const std::vector<TextLine>& lines, const TextLayout& layout);

}  // namespace engine::platform
