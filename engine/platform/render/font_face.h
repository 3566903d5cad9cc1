#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/render/texture_id.h"

namespace engine::platform {

// One glyph of a baked size: its box relative to the pen on the baseline (pixels, y up), its
// place in the bitmap and the pen's advance.
struct Glyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;
};

// A font baked by stb_truetype into alpha bitmaps at a few pixel sizes; text is drawn from the
// nearest bake at or above the size it needs, so glyphs are only ever shrunk a little, never
// blown up. The fonts are OpenType with cubic outlines: stb_truetype rasterises those, but its
// distance-field output ignores cubic curves, so plain coverage bitmaps are baked instead.
// Covers Latin-1 (U+0020 to U+00FF) and the few typographic marks of `punctuation` (dashes,
// curly quotes, bullet, ellipsis, angle quotes); other characters show as '?'.
class FontFace {
public:
    static constexpr int firstCodepoint = 32;
    static constexpr int latinCount = 224;
    static constexpr std::array<int, 10> punctuation = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C,
                                                        0x201D, 0x2022, 0x2026, 0x2039, 0x203A};
    static constexpr int codepointCount = latinCount + static_cast<int>(punctuation.size());

    struct Bake {
        int pixelSize = 0;
        int width = 0, height = 0;
        std::vector<std::uint8_t> alpha;
        std::array<Glyph, codepointCount> glyphs;
        float ascent = 0, descent = 0, lineGap = 0;
        // The bitmap and the glyphs are drawn, or could not be (then the bitmap is empty); see
        // Baking::asPicked.
        bool ready = false;
        // Text picked this size while bakes were held (HoldBakes): it is baked before the others.
        bool wanted = false;
        // Set by the renderer once the bitmap is a texture.
        TextureId texture;
    };

    // When Load bakes: every size at once, or each as text first picks it (BakeSpare draws the
    // others a few glyphs at a time meanwhile, so that no single frame bakes a whole size).
    enum class Baking { now, asPicked };

    FontFace();
    ~FontFace();
    FontFace(FontFace&&) noexcept;
    FontFace& operator=(FontFace&&) noexcept;

    // Reads the font file and bakes it at the given sizes. False, with `error` set, when the
    // file is missing or not a font stb_truetype reads.
    bool Load(const std::string& path, const std::vector<int>& pixelSizes, std::string& error,
              Baking baking = Baking::now);
    // Draws up to `glyphCount` glyphs of a size that is not baked yet, the wanted sizes first;
    // false once every size is.
    bool BakeSpare(int glyphCount);
    // The same for the wanted sizes only; false once those are baked.
    bool BakeWanted(int glyphCount);
    // While held, text that picks a size not baked yet gets it as it is (no glyphs drawn, every
    // advance 0) and the size is marked wanted, to be baked later in runs: a platform learns
    // which sizes a frame needs by building it once without spending the time on them.
    void HoldBakes(bool hold) { holdBakes_ = hold; }
    // For a platform that makes the textures as text needs them: called when text picks a bake
    // that is no texture yet (it sets `texture`).
    std::function<void(Bake&)> onUntextured;

    std::vector<Bake>& Bakes() { return bakes_; }
    const std::vector<Bake>& Bakes() const { return bakes_; }
    // The smallest bake at least `pixelSize` high, or the largest; baked now if it was not yet.
    const Bake& PickBake(float pixelSize) const;
    static const Glyph& GlyphOf(const Bake& bake, int codepoint);
    // The CSS font size (the em) that gives text of `pixelHeight` as the bakes measure it (from
    // the highest ascender to the lowest descender), for a page that sets the same text itself.
    float EmSizeForPixelHeight(float pixelHeight) const { return pixelHeight * emPerPixelHeight_; }

private:
    // stb_truetype's view of the file, and the size being baked a part at a time.
    struct Baker;

    // Bakes the whole of a size not yet baked; false (the size then left empty) when it cannot be.
    bool BakeWhole(Bake& bake) const;
    bool BakeRun(int glyphCount, bool wantedOnly);

    std::vector<unsigned char> file_;
    std::unique_ptr<Baker> baker_;
    float emPerPixelHeight_ = 1;
    // PickBake is a lookup for its callers; making a texture on the way is not their concern.
    mutable std::vector<Bake> bakes_;
    bool holdBakes_ = false;
};

// Reads one UTF-8 character at `index` and moves past it; malformed bytes read as '?'.
int NextCodepoint(std::string_view text, std::size_t& index);

}  // namespace engine::platform
