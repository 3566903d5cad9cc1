#include "engine/platform/render/font_face.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <iterator>

#include "engine/storage/atomic_file.h"

namespace engine::platform {

namespace {

bool BakeSize(const stbtt_fontinfo& info, int pixelSize, FontFace::Bake& bake) {
    bake.pixelSize = pixelSize;
    // Room for the glyphs with a margin; grow the height until everything fits. Only the boxes
    // are packed while the height is tried; the glyphs are drawn once, into the height that fits.
    bake.width = pixelSize <= 48 ? 512 : pixelSize <= 96 ? 1024 : 2048;
    std::array<stbtt_packedchar, FontFace::codepointCount> packed{};
    std::array<stbrp_rect, FontFace::codepointCount> boxes{};
    std::array<int, FontFace::punctuation.size()> marks{};
    std::copy(FontFace::punctuation.begin(), FontFace::punctuation.end(), marks.begin());
    stbtt_pack_range ranges[2]{};
    ranges[0].font_size = static_cast<float>(pixelSize);
    ranges[0].first_unicode_codepoint_in_range = FontFace::firstCodepoint;
    ranges[0].num_chars = FontFace::latinCount;
    ranges[0].chardata_for_range = packed.data();
    // The marks follow Latin-1 in the glyph table, in the order of their list.
    ranges[1].font_size = static_cast<float>(pixelSize);
    ranges[1].array_of_unicode_codepoints = marks.data();
    ranges[1].num_chars = static_cast<int>(marks.size());
    ranges[1].chardata_for_range = packed.data() + FontFace::latinCount;
    stbtt_pack_context context;
    for (bake.height = bake.width / 4;; bake.height *= 2) {
        if (!stbtt_PackBegin(&context, nullptr, bake.width, bake.height, 0, 2, nullptr)) return false;
        const int count = stbtt_PackFontRangesGatherRects(&context, &info, ranges, 2, boxes.data());
        stbtt_PackFontRangesPackRects(&context, boxes.data(), count);
        if (std::all_of(boxes.begin(), boxes.begin() + count, [](const stbrp_rect& box) { return box.was_packed != 0; })) {
            bake.alpha.assign(static_cast<std::size_t>(bake.width) * static_cast<std::size_t>(bake.height), 0);
            context.pixels = bake.alpha.data();
            const int drawn = stbtt_PackFontRangesRenderIntoRects(&context, &info, ranges, 2, boxes.data());
            stbtt_PackEnd(&context);
            if (!drawn) return false;
            break;
        }
        stbtt_PackEnd(&context);
        if (bake.height >= 4096) return false;
    }
    const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelSize));
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    bake.ascent = static_cast<float>(ascent) * scale;
    bake.descent = static_cast<float>(descent) * scale;
    bake.lineGap = static_cast<float>(lineGap) * scale;
    const float width = static_cast<float>(bake.width), height = static_cast<float>(bake.height);
    for (int index = 0; index < FontFace::codepointCount; ++index) {
        const stbtt_packedchar& source = packed[static_cast<std::size_t>(index)];
        Glyph& glyph = bake.glyphs[static_cast<std::size_t>(index)];
        glyph.x0 = source.xoff;
        glyph.x1 = source.xoff2;
        // stb measures down from the baseline; the renderer measures up.
        glyph.y0 = -source.yoff2;
        glyph.y1 = -source.yoff;
        glyph.u0 = source.x0 / width;
        glyph.v0 = source.y0 / height;
        glyph.u1 = source.x1 / width;
        glyph.v1 = source.y1 / height;
        glyph.advance = source.xadvance;
    }
    return true;
}

}  // namespace

bool FontFace::Load(const std::string& path, const std::vector<int>& pixelSizes, std::string& error) {
    const std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) {
        error = "cannot open font " + path;
        return false;
    }
    file_.assign(bytes->begin(), bytes->end());
    stbtt_fontinfo info;
    // stb_truetype trusts the tables it is given, so only a file that starts like a font is passed on.
    const int offset = file_.size() >= 12 ? stbtt_GetFontOffsetForIndex(file_.data(), 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&info, file_.data(), offset)) {
        error = "not a font that can be read: " + path;
        return false;
    }
    // Pixel height h is (ascent - descent) font units; the em is the font's units per em.
    emPerPixelHeight_ = stbtt_ScaleForPixelHeight(&info, 1) / stbtt_ScaleForMappingEmToPixels(&info, 1);
    bakes_.clear();
    for (int size : pixelSizes) {
        Bake bake;
        if (!BakeSize(info, size, bake)) {
            error = "cannot bake " + path + " at " + std::to_string(size) + " px";
            return false;
        }
        bakes_.push_back(std::move(bake));
    }
    return !bakes_.empty();
}

const FontFace::Bake& FontFace::PickBake(float pixelSize) const {
    Bake* picked = &bakes_.back();
    for (Bake& bake : bakes_) {
        if (static_cast<float>(bake.pixelSize) >= pixelSize) {
            picked = &bake;
            break;
        }
    }
    if (!picked->texture && onUntextured) onUntextured(*picked);
    return *picked;
}

const Glyph& FontFace::GlyphOf(const Bake& bake, int codepoint) {
    if (codepoint >= firstCodepoint && codepoint < firstCodepoint + latinCount)
        return bake.glyphs[static_cast<std::size_t>(codepoint - firstCodepoint)];
    for (std::size_t mark = 0; mark < punctuation.size(); ++mark)
        if (punctuation[mark] == codepoint) return bake.glyphs[static_cast<std::size_t>(latinCount) + mark];
    return bake.glyphs[static_cast<std::size_t>('?' - firstCodepoint)];
}

int NextCodepoint(std::string_view text, std::size_t& index) {
    const auto lead = static_cast<unsigned char>(text[index++]);
    if (lead < 0x80) return lead;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) return '?';
    int codepoint = lead & (0x3F >> extra);
    for (; extra > 0; --extra) {
        if (index >= text.size() || (static_cast<unsigned char>(text[index]) & 0xC0) != 0x80) return '?';
        codepoint = (codepoint << 6) | (static_cast<unsigned char>(text[index++]) & 0x3F);
    }
    return codepoint;
}

}  // namespace engine::platform
