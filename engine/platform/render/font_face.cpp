#include "engine/platform/render/font_face.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>

#include "engine/storage/atomic_file.h"

namespace engine::platform {

// stb_truetype's view of the file, and the one size being baked a part at a time: its packing
// is done once, then its glyphs are drawn in runs into the bitmap the packing laid out.
struct FontFace::Baker {
    stbtt_fontinfo info{};
    // The size being drawn (an index into the bakes), or none.
    std::optional<std::size_t> drawing;
    stbtt_pack_context context{};
    std::array<stbtt_packedchar, codepointCount> packed{};
    std::array<stbrp_rect, codepointCount> boxes{};
    std::array<int, punctuation.size()> marks{};
    stbtt_pack_range ranges[2]{};
    int nextGlyph = 0;

    Baker() = default;
    Baker(const Baker&) = delete;
    Baker& operator=(const Baker&) = delete;
    ~Baker() { Abandon(); }

    // Packs the glyph boxes of `bake`'s size, growing the height until everything fits; the
    // context is left open on the bitmap for Draw.
    bool Pack(Bake& bake);
    // Packs `bake` (the bake at `index`) and makes it the size being drawn; false when it cannot
    // be packed, and the size is then left empty: text at it draws nothing rather than asking
    // again every frame.
    bool Begin(Bake& bake, std::size_t index);
    // Draws glyphs [from, to) of the packed size.
    void Draw(int from, int to);
    // Closes the context, fills in the glyph table and the metrics; no size is being drawn then.
    void Finish(Bake& bake);
    // Drops the size being drawn in parts, to be begun again.
    void Abandon();
};

bool FontFace::Baker::Pack(Bake& bake) {
    const int pixelSize = bake.pixelSize;
    bake.width = pixelSize <= 48 ? 512 : pixelSize <= 96 ? 1024 : 2048;
    std::copy(punctuation.begin(), punctuation.end(), marks.begin());
    ranges[0] = {};
    ranges[0].font_size = static_cast<float>(pixelSize);
    ranges[0].first_unicode_codepoint_in_range = firstCodepoint;
    ranges[0].num_chars = latinCount;
    ranges[0].chardata_for_range = packed.data();
    // The marks follow Latin-1 in the glyph table, in the order of their list.
    ranges[1] = {};
    ranges[1].font_size = static_cast<float>(pixelSize);
    ranges[1].array_of_unicode_codepoints = marks.data();
    ranges[1].num_chars = static_cast<int>(marks.size());
    ranges[1].chardata_for_range = packed.data() + latinCount;
    // Room for the glyphs with a margin; only the boxes are packed while the height is tried.
    for (bake.height = bake.width / 4;; bake.height *= 2) {
        if (!stbtt_PackBegin(&context, nullptr, bake.width, bake.height, 0, 2, nullptr)) return false;
        const int count = stbtt_PackFontRangesGatherRects(&context, &info, ranges, 2, boxes.data());
        stbtt_PackFontRangesPackRects(&context, boxes.data(), count);
        if (std::all_of(boxes.begin(), boxes.begin() + count, [](const stbrp_rect& box) { return box.was_packed != 0; })) {
            // Copied in from one zeroed block: the size-optimised web build inlines nothing, and
            // filling the vector with zeros made a call per byte there (45 ms at 4× CPU for
            // the largest size); a copy of bytes is one memcpy.
            const std::size_t bytes = static_cast<std::size_t>(bake.width) * static_cast<std::size_t>(bake.height);
            const auto zeros = std::make_unique<std::uint8_t[]>(bytes);
            bake.alpha.assign(zeros.get(), zeros.get() + bytes);
            context.pixels = bake.alpha.data();
            return true;
        }
        stbtt_PackEnd(&context);
        if (bake.height >= 4096) return false;
    }
}

bool FontFace::Baker::Begin(Bake& bake, std::size_t index) {
    if (!Pack(bake)) {
        bake.alpha.clear();
        bake.ready = true;
        return false;
    }
    drawing = index;
    nextGlyph = 0;
    return true;
}

void FontFace::Baker::Draw(int from, int to) {
    // The glyph table runs through both ranges; each gets the part of the run that falls in it.
    for (int range = 0, first = 0; range < 2; first += ranges[range].num_chars, ++range) {
        const int begin = std::max(from, first), end = std::min(to, first + ranges[range].num_chars);
        if (begin >= end) continue;
        stbtt_pack_range part = ranges[range];
        const int skipped = begin - first;
        if (part.array_of_unicode_codepoints) part.array_of_unicode_codepoints += skipped;
        else part.first_unicode_codepoint_in_range += skipped;
        part.num_chars = end - begin;
        part.chardata_for_range += skipped;
        // Every box is packed (Pack), so stb's only complaint is a character the font lacks
        // after the first: that one is drawn, the others take its glyph in Finish.
        stbtt_PackFontRangesRenderIntoRects(&context, &info, &part, 1, boxes.data() + begin);
    }
}

void FontFace::Baker::Finish(Bake& bake) {
    stbtt_PackEnd(&context);
    // Characters the font lacks all show its missing-character glyph: stb packs and draws that
    // glyph for the first of them in each range and leaves empty boxes for the rest.
    for (int range = 0, first = 0; range < 2; first += ranges[range].num_chars, ++range) {
        std::optional<std::size_t> missing;
        for (int index = first; index < first + ranges[range].num_chars; ++index) {
            const stbrp_rect& box = boxes[static_cast<std::size_t>(index)];
            const int offset = index - first;
            const int codepoint = ranges[range].array_of_unicode_codepoints ? ranges[range].array_of_unicode_codepoints[offset]
                                                                            : ranges[range].first_unicode_codepoint_in_range + offset;
            if (box.w != 0 && box.h != 0) {
                if (!missing && stbtt_FindGlyphIndex(&info, codepoint) == 0) missing = static_cast<std::size_t>(index);
            } else if (missing) {
                packed[static_cast<std::size_t>(index)] = packed[*missing];
            }
        }
    }
    const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(bake.pixelSize));
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    bake.ascent = static_cast<float>(ascent) * scale;
    bake.descent = static_cast<float>(descent) * scale;
    bake.lineGap = static_cast<float>(lineGap) * scale;
    const float width = static_cast<float>(bake.width), height = static_cast<float>(bake.height);
    for (int index = 0; index < codepointCount; ++index) {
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
    bake.ready = true;
    drawing.reset();
}

void FontFace::Baker::Abandon() {
    if (!drawing) return;
    stbtt_PackEnd(&context);
    drawing.reset();
}

FontFace::FontFace() = default;
FontFace::~FontFace() = default;
FontFace::FontFace(FontFace&&) noexcept = default;
FontFace& FontFace::operator=(FontFace&&) noexcept = default;

bool FontFace::Load(const std::string& path, const std::vector<int>& pixelSizes, std::string& error, Baking baking) {
    const std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) {
        error = "cannot open font " + path;
        return false;
    }
    baker_ = std::make_unique<Baker>();
    file_.assign(bytes->begin(), bytes->end());
    // stb_truetype trusts the tables it is given, so only a file that starts like a font is passed on.
    const int offset = file_.size() >= 12 ? stbtt_GetFontOffsetForIndex(file_.data(), 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&baker_->info, file_.data(), offset)) {
        error = "not a font that can be read: " + path;
        baker_.reset();
        return false;
    }
    // Pixel height h is (ascent - descent) font units; the em is the font's units per em.
    emPerPixelHeight_ = stbtt_ScaleForPixelHeight(&baker_->info, 1) / stbtt_ScaleForMappingEmToPixels(&baker_->info, 1);
    bakes_.assign(pixelSizes.size(), Bake{});
    for (std::size_t index = 0; index < pixelSizes.size(); ++index) bakes_[index].pixelSize = pixelSizes[index];
    if (baking == Baking::asPicked) return !bakes_.empty();
    for (Bake& bake : bakes_) {
        if (!BakeWhole(bake)) {
            error = "cannot bake " + path + " at " + std::to_string(bake.pixelSize) + " px";
            return false;
        }
    }
    return !bakes_.empty();
}

bool FontFace::BakeWhole(Bake& bake) const {
    if (bake.ready) return !bake.alpha.empty();
    Baker& baker = *baker_;
    const auto index = static_cast<std::size_t>(&bake - bakes_.data());
    // A size that spare time was drawing goes on from where it stopped; any other such size is
    // dropped, to be begun again later (only one is packed at a time).
    if (baker.drawing != index) {
        if (baker.drawing) {
            bakes_[*baker.drawing].alpha.clear();
            baker.Abandon();
        }
        if (!baker.Begin(bake, index)) return false;
    }
    baker.Draw(baker.nextGlyph, codepointCount);
    baker.Finish(bake);
    return true;
}

bool FontFace::BakeSpare(int glyphCount) { return BakeRun(glyphCount, false); }

bool FontFace::BakeWanted(int glyphCount) { return BakeRun(glyphCount, true); }

bool FontFace::BakeRun(int glyphCount, bool wantedOnly) {
    if (!baker_) return false;
    Baker& baker = *baker_;
    if (baker.drawing && wantedOnly && !bakes_[*baker.drawing].wanted) {
        // A spare size half drawn makes way for a wanted one; it is begun again later.
        bakes_[*baker.drawing].alpha.clear();
        baker.Abandon();
    }
    if (!baker.drawing) {
        auto unbaked = [](const Bake& bake) { return !bake.ready; };
        auto wanted = [](const Bake& bake) { return !bake.ready && bake.wanted; };
        auto spare = std::find_if(bakes_.begin(), bakes_.end(), wanted);
        if (spare == bakes_.end() && !wantedOnly) spare = std::find_if(bakes_.begin(), bakes_.end(), unbaked);
        if (spare == bakes_.end()) return false;
        // The first run packs the size too.
        if (!baker.Begin(*spare, static_cast<std::size_t>(spare - bakes_.begin()))) return true;
    }
    const int end = std::min(codepointCount, baker.nextGlyph + std::max(glyphCount, 1));
    baker.Draw(baker.nextGlyph, end);
    baker.nextGlyph = end;
    if (end == codepointCount) baker.Finish(bakes_[*baker.drawing]);
    return true;
}

const FontFace::Bake& FontFace::PickBake(float pixelSize) const {
    Bake* picked = &bakes_.back();
    for (Bake& bake : bakes_) {
        if (static_cast<float>(bake.pixelSize) >= pixelSize) {
            picked = &bake;
            break;
        }
    }
    if (baker_ && holdBakes_ && !picked->ready) {
        picked->wanted = true;
        return *picked;
    }
    if (baker_) BakeWhole(*picked);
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
