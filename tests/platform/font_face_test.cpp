#include "engine/platform/render/font_face.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/render/scene_drawer.h"
#include "engine/platform/render/sprite_catalog.h"
#include "engine/ui/label.h"

namespace {

using namespace engine::platform;

class NoArt : public SpriteCatalog {
public:
    const SpriteFrame* FindSprite(std::string_view) override { return nullptr; }
    const PartRig* FindRig(std::string_view) override { return nullptr; }
    const SpriteFrame& White() override { return frame_; }
    const SpriteFrame& Disc() override { return frame_; }

private:
    SpriteFrame frame_;
};

// The shipped fonts are OpenType with cubic outlines; the Debian stb_truetype must read them.
class ShippedFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(face.Load(std::string(CHOMPSTOP_SOURCE_DIR) + "/assets/fonts/Dosis-ExtraBold.otf", {48, 96, 160}, error))
            << error;
        for (auto& bake : face.Bakes()) bake.texture = bake.pixelSize;
    }
    FontFace face;
};

TEST_F(ShippedFontTest, EveryBakeHoldsInkedGlyphs) {
    for (const FontFace::Bake& bake : face.Bakes()) {
        const Glyph& letter = FontFace::GlyphOf(bake, 'S');
        EXPECT_GT(letter.x1 - letter.x0, bake.pixelSize * 0.3f) << bake.pixelSize;
        EXPECT_GT(letter.y1 - letter.y0, bake.pixelSize * 0.5f) << bake.pixelSize;
        const long inked = std::count_if(bake.alpha.begin(), bake.alpha.end(), [](std::uint8_t a) { return a > 128; });
        EXPECT_GT(inked, 0) << bake.pixelSize;
    }
    // Text is drawn from the nearest bake at or above its size: shrunk a little, never blown up.
    EXPECT_EQ(face.PickBake(80).pixelSize, 96);
    EXPECT_EQ(face.PickBake(140).pixelSize, 160);
    EXPECT_EQ(face.PickBake(20).pixelSize, 48);
    // Outside Latin-1 a character shows as '?'.
    const FontFace::Bake& bake = face.Bakes()[0];
    EXPECT_EQ(&FontFace::GlyphOf(bake, 0x4E2D), &FontFace::GlyphOf(bake, '?'));
    // The dashes and quotes that texts use are baked, each its own glyph.
    for (const int mark : FontFace::punctuation) {
        const Glyph& glyph = FontFace::GlyphOf(bake, mark);
        EXPECT_NE(&glyph, &FontFace::GlyphOf(bake, '?')) << mark;
        EXPECT_GT(glyph.advance, 0) << mark;
    }
    EXPECT_GT(FontFace::GlyphOf(bake, 0x2014).x1 - FontFace::GlyphOf(bake, 0x2014).x0,
              FontFace::GlyphOf(bake, '-').x1 - FontFace::GlyphOf(bake, '-').x0);
    // The em of the font is larger than the height the bakes measure from ascender to descender.
    EXPECT_GT(face.EmSizeForPixelHeight(100), 50);
    EXPECT_LT(face.EmSizeForPixelHeight(100), 150);
    std::size_t at = 0;
    EXPECT_EQ(NextCodepoint("\xC3\xA9", at), 0xE9);
}

TEST_F(ShippedFontTest, LabelsWrapAtSpacesAndKeepTheirAlignment) {
    NoArt art;
    SceneDrawer drawer(art, {&face, &face, 0});
    auto height = [](const DrawList& list) {
        float low = 1e9f, high = -1e9f;
        for (const DrawVertex& vertex : list.Vertices()) low = std::min(low, vertex.y), high = std::max(high, vertex.y);
        return high - low;
    };
    DrawList wide, narrow, right;
    drawer.DrawText(wide, "Sharks swim 30% slower", 60, 1, {0, 0, 2000, 200}, engine::TextAlignment::Left, engine::Color::White());
    drawer.DrawText(narrow, "Sharks swim 30% slower", 60, 1, {0, 0, 300, 200}, engine::TextAlignment::Left, engine::Color::White());
    drawer.DrawText(right, "Double!", 120, 1, {0, 0, 1000, 200}, engine::TextAlignment::Right, engine::Color::White());
    EXPECT_EQ(wide.Vertices().size(), narrow.Vertices().size()) << "the same glyphs, spaces draw nothing";
    // Three lines of 60 px text stand well over twice as high as one.
    EXPECT_GT(height(narrow), 2 * height(wide));
    float rightmost = 0;
    for (const DrawVertex& vertex : right.Vertices()) rightmost = std::max(rightmost, vertex.x);
    EXPECT_NEAR(rightmost, 1000, 12);
    EXPECT_EQ(right.Batches()[0].texture, 160) << "120 px text comes from the 160 px bake";
}

// A platform that makes font textures as text needs them is asked for exactly the bakes that
// text picks, each until it has a texture.
TEST_F(ShippedFontTest, OnlyPickedBakesWithoutATextureAreHandedOut) {
    for (auto& bake : face.Bakes()) bake.texture = -1;
    std::vector<int> asked;
    face.onUntextured = [&](FontFace::Bake& bake) {
        asked.push_back(bake.pixelSize);
        bake.texture = bake.pixelSize;
    };
    EXPECT_EQ(face.PickBake(80).texture, 96);
    face.PickBake(90);
    face.PickBake(300);
    EXPECT_EQ(asked, (std::vector<int>{96, 160}));
}

TEST(FontFace, AFileThatIsNoFontIsRefused) {
    FontFace face;
    std::string error;
    EXPECT_FALSE(face.Load(std::string(CHOMPSTOP_SOURCE_DIR) + "/assets/interface_slices.json", {32}, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
