#include "engine/platform/render/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/label.h"

namespace engine::platform {

bool LayOutText(const InterfaceFonts& fonts, std::string_view text, float referenceSize, float screenScale,
                ScreenRect rect, TextAlignment alignment, std::vector<TextLine>& lines, TextLayout& layout, int rows) {
    lines.clear();
    const FontFace* face = referenceSize < fonts.smallBelow && fonts.small ? fonts.small : fonts.display;
    if (!face || face->Bakes().empty() || text.empty()) return false;
    const float pixels = referenceSize * screenScale;
    const FontFace::Bake& bake = face->PickBake(pixels);
    const float scale = pixels / static_cast<float>(bake.pixelSize);
    auto advanceOf = [&](int codepoint) { return FontFace::GlyphOf(bake, codepoint).advance * scale; };

    // Break into lines at newlines and, where a line is wider than the rectangle, at spaces.
    std::size_t lineBegin = 0, lastSpace = std::string_view::npos;
    float width = 0, widthAtSpace = 0;
    for (std::size_t index = 0; index < text.size();) {
        const std::size_t at = index;
        const int codepoint = NextCodepoint(text, index);
        if (codepoint == '\n') {
            lines.push_back({lineBegin, at, width});
            lineBegin = index;
            lastSpace = std::string_view::npos;
            width = 0;
            continue;
        }
        if (codepoint == ' ') {
            lastSpace = at;
            widthAtSpace = width;
        }
        width += advanceOf(codepoint);
        if (width > rect.width && rect.width > 0 && lastSpace != std::string_view::npos && lastSpace > lineBegin) {
            lines.push_back({lineBegin, lastSpace, widthAtSpace});
            lineBegin = lastSpace + 1;
            lastSpace = std::string_view::npos;
            index = lineBegin;
            width = 0;
        }
    }
    lines.push_back({lineBegin, text.size(), width});

    layout.bake = &bake;
    layout.scale = scale;
    layout.ascent = bake.ascent * scale;
    layout.descent = bake.descent * scale;
    layout.lineHeight = (bake.ascent - bake.descent + bake.lineGap) * scale;
    const float total = layout.lineHeight * static_cast<float>(lines.size() - 1) + (layout.ascent - layout.descent);
    float baseline = std::round(rect.y + rect.height * 0.5f + total * 0.5f - layout.ascent);
    const float rowHeight = rows > 0 ? rect.height / static_cast<float>(rows) : 0;
    float left = 1e30f, right = -1e30f;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        TextLine& line = lines[index];
        // The glyphs' box (ascent to descent) centred in the line's own row.
        if (rows > 0)
            baseline = std::round(rect.y + rect.height - rowHeight * (static_cast<float>(index) + 0.5f) -
                                  (layout.ascent + layout.descent) * 0.5f);
        float pen = rect.x;
        if (alignment == TextAlignment::Center) pen = rect.x + (rect.width - line.width) * 0.5f;
        if (alignment == TextAlignment::Right) pen = rect.x + rect.width - line.width;
        line.pen = std::round(pen);
        line.baseline = baseline;
        left = std::min(left, line.pen);
        right = std::max(right, line.pen + line.width);
        baseline -= layout.lineHeight;
    }
    const float top = lines.front().baseline + layout.ascent, bottom = lines.back().baseline + layout.descent;
    layout.box = {left, bottom, right - left, top - bottom};
    return true;
}

ScreenRect InkBoxOf(std::string_view text, const std::vector<TextLine>& lines, const TextLayout& layout) {
    float left = 1e30f, right = -1e30f, bottom = 1e30f, top = -1e30f;
    for (const TextLine& line : lines) {
        float pen = line.pen;
        for (std::size_t index = line.begin; index < line.end;) {
            const Glyph& glyph = FontFace::GlyphOf(*layout.bake, NextCodepoint(text, index));
            // A glyph without width, such as a space, adds no ink but still moves the pen.
            if (glyph.x1 > glyph.x0) {
                left = std::min(left, pen + glyph.x0 * layout.scale);
                right = std::max(right, pen + glyph.x1 * layout.scale);
                bottom = std::min(bottom, line.baseline + glyph.y0 * layout.scale);
                top = std::max(top, line.baseline + glyph.y1 * layout.scale);
            }
            pen += glyph.advance * layout.scale;
        }
    }
    if (right < left) return {};
    return {left, bottom, right - left, top - bottom};
}

}  // namespace engine::platform
