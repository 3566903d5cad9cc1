#include "engine/platform/render/text_drawer.h"

#include <cmath>
#include <numbers>

#include "engine/platform/render/draw_list.h"

namespace engine::platform {

using Corner = DrawList::Corner;

TextDrawer::TextDrawer(InterfaceFonts fonts) : fonts_(fonts) { lines_.reserve(16); }

void TextDrawer::Draw(DrawList& list, std::string_view text, float referenceSize, float screenScale, ScreenRect rect,
                      TextAlignment alignment, Color color, float outlinePixels, Color outlineColor, int rows) {
    if (color.a <= 0) return;
    TextLayout layout;
    if (!LayOutText(fonts_, text, referenceSize, screenScale, rect, alignment, lines_, layout, rows)) return;
    const FontFace::Bake& bake = *layout.bake;
    if (!bake.texture) return;
    const float scale = layout.scale;
    auto drawGlyphs = [&](float offsetX, float offsetY, Color tint) {
        for (const TextLine& line : lines_) {
            float pen = line.pen + offsetX;
            const float baseline = line.baseline + offsetY;
            for (std::size_t index = line.begin; index < line.end;) {
                const Glyph& glyph = FontFace::GlyphOf(bake, NextCodepoint(text, index));
                if (glyph.x1 > glyph.x0) {
                    const float x0 = pen + glyph.x0 * scale, x1 = pen + glyph.x1 * scale;
                    const float y0 = baseline + glyph.y0 * scale, y1 = baseline + glyph.y1 * scale;
                    const Corner corners[4] = {{x0, y0, glyph.u0, glyph.v1}, {x1, y0, glyph.u1, glyph.v1},
                                               {x1, y1, glyph.u1, glyph.v0}, {x0, y1, glyph.u0, glyph.v0}};
                    list.AddQuad(bake.texture, corners, tint);
                }
                pen += glyph.advance * scale;
            }
        }
    };
    // The outline is the glyphs stamped in its colour around a ring, all of them before any
    // glyph, so that no letter's rim covers its neighbour. Eight stamps close a thin rim; a wide
    // one takes sixteen and a second ring at half the width, or its corners would show gaps.
    if (outlinePixels > 0.25f && outlineColor.a > 0) {
        const Color rim{outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * color.a};
        const int stamps = outlinePixels > 2 ? 16 : 8;
        for (int stamp = 0; stamp < stamps; ++stamp) {
            const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(stamp) / static_cast<float>(stamps);
            drawGlyphs(std::cos(angle) * outlinePixels, std::sin(angle) * outlinePixels, rim);
        }
        if (outlinePixels > 4) {
            for (int stamp = 0; stamp < 8; ++stamp) {
                const float angle = 2 * std::numbers::pi_v<float> * (static_cast<float>(stamp) + 0.5f) / 8;
                drawGlyphs(std::cos(angle) * outlinePixels * 0.5f, std::sin(angle) * outlinePixels * 0.5f, rim);
            }
        }
    }
    drawGlyphs(0, 0, color);
}

}  // namespace engine::platform
