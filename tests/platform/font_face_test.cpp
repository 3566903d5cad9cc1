#include "engine/platform/render/font_face.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/render/scene_drawer.h"
#include "engine/platform/render/sprite_catalog.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/rect_transform.h"
#include "support/test_world.h"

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
        for (auto& bake : face.Bakes()) bake.texture = {static_cast<unsigned>(bake.pixelSize)};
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
    EXPECT_EQ(right.Batches()[0].texture, TextureId{160}) << "120 px text comes from the 160 px bake";
}

// An outline is the glyphs stamped in its colour around them, all before the first glyph, so that
// no rim covers a neighbouring letter; it widens the text by its width on every side.
TEST_F(ShippedFontTest, AnOutlineGoesUnderEveryGlyphInItsColour) {
    NoArt art;
    SceneDrawer drawer(art, {&face, &face, 0});
    const engine::Color fill = engine::Color::FromBytes(255, 204, 51), rim = engine::Color::FromBytes(20, 32, 56);
    struct Bounds {
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    };
    auto bounds = [](const std::vector<DrawVertex>& vertices, std::size_t from, std::size_t to) {
        Bounds box;
        for (std::size_t index = from; index < to; ++index) {
            box.left = std::min(box.left, vertices[index].x), box.right = std::max(box.right, vertices[index].x);
            box.bottom = std::min(box.bottom, vertices[index].y), box.top = std::max(box.top, vertices[index].y);
        }
        return box;
    };
    DrawList plain, thin, wide;
    drawer.DrawText(plain, "Double!", 120, 1, {0, 0, 1000, 200}, engine::TextAlignment::Center, fill);
    drawer.DrawText(thin, "Double!", 120, 1, {0, 0, 1000, 200}, engine::TextAlignment::Center, fill, 2, rim);
    drawer.DrawText(wide, "Double!", 120, 1, {0, 0, 1000, 200}, engine::TextAlignment::Center, fill, 6, rim);
    const std::size_t glyphs = plain.Vertices().size();
    ASSERT_GT(glyphs, 0u);
    // A thin rim takes eight stamps; a wide one sixteen and eight more at half its width.
    EXPECT_EQ(thin.Vertices().size(), glyphs * 9);
    ASSERT_EQ(wide.Vertices().size(), glyphs * 25);
    EXPECT_EQ(wide.Batches().size(), 1u) << "the rim comes from the same bake as the glyphs";
    const auto& vertices = wide.Vertices();
    const std::size_t firstGlyph = vertices.size() - glyphs;
    for (std::size_t index = 0; index < vertices.size(); ++index) {
        const bool isRim = index < firstGlyph;
        EXPECT_EQ(vertices[index].r, isRim ? 20 : 255) << index;
        EXPECT_EQ(vertices[index].b, isRim ? 56 : 51) << index;
    }
    const Bounds inner = bounds(vertices, firstGlyph, vertices.size()), outer = bounds(vertices, 0, firstGlyph);
    const Bounds alone = bounds(plain.Vertices(), 0, glyphs);
    EXPECT_FLOAT_EQ(inner.left, alone.left) << "the glyphs stay where they were";
    EXPECT_NEAR(inner.left - outer.left, 6, 0.01);
    EXPECT_NEAR(outer.right - inner.right, 6, 0.01);
    EXPECT_NEAR(outer.top - inner.top, 6, 0.01);
    EXPECT_NEAR(inner.bottom - outer.bottom, 6, 0.01);
}

// A label's outline is in reference pixels and fades with its panel, as the label does.
TEST_F(ShippedFontTest, ALabelsOutlineScalesWithTheScreenAndFadesWithTheLabel) {
    NoArt art;
    SceneDrawer drawer(art, {&face, &face, 0});
    testing_support::TestWorld test;
    test.world.SetScreenSize(540, 960);
    engine::SceneObject& object = test.world.CreateObject("Score");
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.sizeDelta = {800, 200};
    object.AddComponent<engine::PanelGroup>().SetAlpha(0.5f);
    auto& label = object.AddComponent<engine::Label>();
    label.text = "12";
    label.fontSize = 120;
    label.outlineWidth = 10;
    FrameDrawing frame;
    drawer.Build(test.world, frame);
    const auto& vertices = frame.interface.Vertices();
    ASSERT_FALSE(vertices.empty());
    // 10 reference pixels on a screen half the reference height: a 5 pixel rim, sixteen stamps
    // around and eight within, before the glyphs.
    ASSERT_EQ(vertices.size() % 25, 0u) << vertices.size();
    EXPECT_EQ(vertices.front().r, 20);
    EXPECT_EQ(vertices.front().a, 128) << "half the rim's alpha, with its panel";
    EXPECT_EQ(vertices.back().r, 255);
    EXPECT_EQ(vertices.back().a, 128);
    const std::size_t firstGlyph = vertices.size() / 25 * 24;
    float rimLeft = 1e9f, glyphLeft = 1e9f;
    for (std::size_t index = 0; index < vertices.size(); ++index) {
        float& left = index < firstGlyph ? rimLeft : glyphLeft;
        left = std::min(left, vertices[index].x);
    }
    EXPECT_NEAR(glyphLeft - rimLeft, 5, 0.01);
}

// A platform that makes font textures as text needs them is asked for exactly the bakes that
// text picks, each until it has a texture.
TEST_F(ShippedFontTest, OnlyPickedBakesWithoutATextureAreHandedOut) {
    for (auto& bake : face.Bakes()) bake.texture = {};
    std::vector<int> asked;
    face.onUntextured = [&](FontFace::Bake& bake) {
        asked.push_back(bake.pixelSize);
        bake.texture = {static_cast<unsigned>(bake.pixelSize)};
    };
    EXPECT_EQ(face.PickBake(80).texture, TextureId{96});
    face.PickBake(90);
    face.PickBake(300);
    EXPECT_EQ(asked, (std::vector<int>{96, 160}));
}

void ExpectSameBake(const FontFace::Bake& baked, const FontFace::Bake& expected) {
    ASSERT_TRUE(baked.ready) << baked.pixelSize;
    EXPECT_EQ(baked.width, expected.width);
    EXPECT_EQ(baked.height, expected.height);
    EXPECT_TRUE(baked.alpha == expected.alpha) << baked.pixelSize;
    EXPECT_EQ(baked.ascent, expected.ascent);
    for (std::size_t index = 0; index < baked.glyphs.size(); ++index) {
        const Glyph &glyph = baked.glyphs[index], &want = expected.glyphs[index];
        EXPECT_TRUE(glyph.x0 == want.x0 && glyph.x1 == want.x1 && glyph.y0 == want.y0 && glyph.y1 == want.y1 &&
                    glyph.u0 == want.u0 && glyph.v1 == want.v1 && glyph.advance == want.advance)
            << "size " << baked.pixelSize << ", glyph " << index;
    }
}

// Sizes baked as text picks them, or a run of glyphs at a time in spare frames, come out exactly
// as a bake of the whole font at once: the runs cross from Latin-1 into the marks, characters
// the font lacks share its missing glyph, and a size picked while another is half drawn is
// baked whole at once while the other starts again.
TEST_F(ShippedFontTest, SizesBakedLaterOrInRunsMatchABakeAtOnce) {
    const std::string path = std::string(CHOMPSTOP_SOURCE_DIR) + "/assets/fonts/Dosis-ExtraBold.otf";
    FontFace later;
    std::string error;
    ASSERT_TRUE(later.Load(path, {48, 96, 160}, error, FontFace::Baking::asPicked)) << error;
    for (const FontFace::Bake& bake : later.Bakes()) EXPECT_FALSE(bake.ready);

    EXPECT_EQ(later.PickBake(90).pixelSize, 96);
    ExpectSameBake(later.Bakes()[1], face.Bakes()[1]);
    EXPECT_FALSE(later.Bakes()[0].ready);

    // Part of the 48 px size, then text needs the 160 px one.
    for (int run = 0; run < 5; ++run) ASSERT_TRUE(later.BakeSpare(7));
    EXPECT_FALSE(later.Bakes()[0].ready);
    later.PickBake(150);
    ExpectSameBake(later.Bakes()[2], face.Bakes()[2]);

    int runs = 0;
    while (later.BakeSpare(7)) ++runs;
    EXPECT_EQ(runs, (FontFace::codepointCount + 6) / 7);
    ExpectSameBake(later.Bakes()[0], face.Bakes()[0]);
    EXPECT_FALSE(later.BakeSpare(7));
}

// The web start-up builds its first frame with bakes held to learn which sizes that frame needs,
// then bakes just those in runs: the spare sizes stay for later, and a half-drawn spare size
// makes way.
TEST_F(ShippedFontTest, HeldBakesMarkThePickedSizesWantedAndBakeThemFirst) {
    const std::string path = std::string(CHOMPSTOP_SOURCE_DIR) + "/assets/fonts/Dosis-ExtraBold.otf";
    FontFace later;
    std::string error;
    ASSERT_TRUE(later.Load(path, {48, 96, 160}, error, FontFace::Baking::asPicked)) << error;
    ASSERT_TRUE(later.BakeSpare(7));  // the 48 px size begun as spare time allows

    later.HoldBakes(true);
    const FontFace::Bake& held = later.PickBake(150);
    EXPECT_FALSE(held.ready);
    EXPECT_TRUE(held.alpha.empty());
    EXPECT_EQ(FontFace::GlyphOf(held, 'A').advance, 0);
    later.HoldBakes(false);

    while (later.BakeWanted(7)) {
    }
    ExpectSameBake(later.Bakes()[2], face.Bakes()[2]);
    EXPECT_FALSE(later.Bakes()[0].ready);
    EXPECT_FALSE(later.Bakes()[1].ready);
    while (later.BakeSpare(7)) {
    }
    ExpectSameBake(later.Bakes()[0], face.Bakes()[0]);
    ExpectSameBake(later.Bakes()[1], face.Bakes()[1]);
}

TEST(FontFace, AFileThatIsNoFontIsRefused) {
    FontFace face;
    std::string error;
    EXPECT_FALSE(face.Load(std::string(CHOMPSTOP_SOURCE_DIR) + "/assets/interface_slices.json", {32}, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace

namespace engine::platform {
namespace {

// A column set in rows keeps each line in its own row, whatever the font's line height, so that
// the controls beside the rows stand on their entries.
TEST_F(ShippedFontTest, LinesSetInRowsStandOneToARowFromTheTop) {
    const InterfaceFonts fonts{&face, &face, 0};
    std::vector<TextLine> lines;
    TextLayout layout;
    const ScreenRect rect{0, 100, 300, 900};
    ASSERT_TRUE(LayOutText(fonts, "AAA\nBBB\nCCC", 48, 1, rect, TextAlignment::Left, lines, layout, 9));
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        // The glyphs' box (descent to ascent) is centred in row `index`, 100 pixels each.
        const float middle = lines[index].baseline + (layout.ascent + layout.descent) / 2;
        EXPECT_NEAR(middle, 1000 - 100 * (static_cast<float>(index) + 0.5f), 0.5f) << index;
    }
    // Unset, the lines stack at the font's spacing in the middle of the rectangle.
    ASSERT_TRUE(LayOutText(fonts, "AAA\nBBB\nCCC", 48, 1, rect, TextAlignment::Left, lines, layout));
    EXPECT_NEAR(lines[0].baseline - lines[1].baseline, layout.lineHeight, 0.5f);
}

}  // namespace
}  // namespace engine::platform
