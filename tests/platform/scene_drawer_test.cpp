#include "engine/platform/render/scene_drawer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "engine/platform/render/part_rig.h"
#include "engine/platform/render/sprite_catalog.h"
#include "engine/rendering/animator.h"
#include "engine/rendering/particle_system.h"
#include "engine/rendering/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_input_field.h"
#include "support/test_world.h"

namespace engine::platform {
// Readable clips in failure messages.
void PrintTo(const DrawClip& clip, std::ostream* out) {
    *out << "{" << clip.x << ", " << clip.y << ", " << clip.width << ", " << clip.height << "}";
}
// GoogleTest finds PrintTo by argument-dependent lookup, which is why these overloads stand in
// engine::platform and not in the unnamed namespace of the tests.
void PrintTo(TextureId texture, std::ostream* out) { *out << "texture " << texture.value; }
void PrintTo(const ScissorBox& box, std::ostream* out) {
    *out << "{" << box.x << ", " << box.y << ", " << box.width << ", " << box.height << "}";
}
}  // namespace engine::platform

namespace {

using namespace engine::platform;

// Pictures known by name, each its own texture number; the shark figure from the source tree.
class FakeCatalog : public SpriteCatalog {
public:
    FakeCatalog() {
        std::string error;
        rig_.Load(std::string(CHOMPSTOP_SOURCE_DIR) + "/assets/art/shark_parts.json",
                  std::string(CHOMPSTOP_SOURCE_DIR) + "/assets/animation/shark_motion.json", error);
        white_.texture = {1};
        disc_.texture = {2};
    }
    const SpriteFrame* FindSprite(std::string_view name) override {
        auto known = frames_.find(std::string(name));
        if (known == frames_.end()) {
            if (name.starts_with("missing")) return nullptr;
            SpriteFrame frame;
            frame.texture = {100 + static_cast<unsigned>(frames_.size())};
            frame.designWidth = 240;
            frame.designHeight = 120;
            if (name == "ui/button") frame.borderLeft = frame.borderRight = frame.borderTop = frame.borderBottom = 48;
            known = frames_.emplace(std::string(name), frame).first;
        }
        return &known->second;
    }
    const PartRig* FindRig(std::string_view name) override {
        return name.starts_with("shark/") && rig_.HasVariant(name.substr(6)) ? &rig_ : nullptr;
    }
    const SpriteFrame& White() override { return white_; }
    const SpriteFrame& Disc() override { return disc_; }
    TextureId TextureOf(const std::string& name) { return FindSprite(name)->texture; }

private:
    std::map<std::string, SpriteFrame> frames_;
    PartRig rig_;
    SpriteFrame white_, disc_;
};

// A 1080 × 1920 screen and a camera showing 10 units of height: 192 pixels per unit.
class SceneDrawerTest : public ::testing::Test {
protected:
    SceneDrawerTest() : drawer(catalog, {}) {
        world.world.SetScreenSize(1080, 1920);
        world.AddMainCamera();
    }
    engine::SpriteRenderer& Sprite(const char* name, int drawOrder, engine::Vector3 position = {}) {
        auto& sprite = world.world.CreateObject(name).AddComponent<engine::SpriteRenderer>();
        sprite.sprite = name;
        sprite.drawOrder = drawOrder;
        sprite.Object().SetPosition(position);
        return sprite;
    }
    // With both anchors and the pivot at (0, 0), x and y place the picture's bottom-left corner
    // relative to its parent's and sizeDelta is its plain size, so tests can give rectangles
    // directly in pixels.
    engine::Image& Picture(std::string sprite, float x, float y, float width, float height) {
        engine::SceneObject& object = world.world.CreateObject("Picture");
        auto& rect = object.AddComponent<engine::RectTransform>();
        rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
        rect.anchoredPosition = {x, y};
        rect.sizeDelta = {width, height};
        auto& image = object.AddComponent<engine::Image>();
        image.sprite = std::move(sprite);
        return image;
    }
    // Runs a frame before building, so the scene time moves on with each call. Tests that need an
    // exact time call Build themselves.
    const FrameDrawing& Draw() {
        world.RunFrames(1);
        drawer.Build(world.world, frame);
        return frame;
    }
    // The pointer to member lets one scan serve x and y alike. An empty list gives -1e30, which
    // fails any comparison with a screen position.
    static float MaxOf(const DrawList& list, float DrawVertex::*field) {
        float most = -1e30f;
        for (const DrawVertex& vertex : list.Vertices()) most = std::max(most, vertex.*field);
        return most;
    }
    static float MinOf(const DrawList& list, float DrawVertex::*field) {
        float least = 1e30f;
        for (const DrawVertex& vertex : list.Vertices()) least = std::min(least, vertex.*field);
        return least;
    }

    testing_support::TestWorld world;
    // Must be declared before drawer: members are constructed in this order, and the drawer is
    // constructed from the catalog.
    FakeCatalog catalog;
    SceneDrawer drawer;
    FrameDrawing frame;
};

TEST_F(SceneDrawerTest, SpritesDrawByOrderThenCreationTintedAndPlacedByTheirTransform) {
    auto& first = Sprite("first", 5, {1, 0, 0});
    Sprite("behind", -1);
    Sprite("second", 5);
    first.color = engine::Color{1, 0.5f, 0, 1};
    first.flipX = true;
    const DrawList& field = Draw().field;
    ASSERT_EQ(field.Batches().size(), 3u);
    EXPECT_EQ(field.Batches()[0].texture, catalog.TextureOf("behind"));
    EXPECT_EQ(field.Batches()[1].texture, catalog.TextureOf("first"));
    EXPECT_EQ(field.Batches()[2].texture, catalog.TextureOf("second"));
    // The first sprite: one unit right of the centre, a unit square, tinted, mirrored.
    const DrawVertex& corner = field.Vertices()[6];
    EXPECT_FLOAT_EQ(corner.x, 540 + 192 - 96);
    EXPECT_FLOAT_EQ(corner.y, 960 - 96);
    EXPECT_EQ(corner.r, 255);
    // Half of 255 is 127.5, which rounds up to 128.
    EXPECT_EQ(corner.g, 128);
    EXPECT_EQ(corner.b, 0);
    EXPECT_FLOAT_EQ(corner.u, 1) << "flipped: the left corner shows the picture's right edge";
}

TEST_F(SceneDrawerTest, ARotatedSpriteTurnsItsCorners) {
    Sprite("turned", 0).Object().SetEulerAngles({0, 0, 90});
    const DrawList& field = Draw().field;
    // The bottom-left corner (-0.5, -0.5) turned a quarter counter-clockwise lies at (0.5, -0.5).
    EXPECT_NEAR(field.Vertices()[0].x, 540 + 96, 1e-3);
    // Unturned, this vertex would lie at x 444 with the same y of 864, so it is the x check that
    // proves the turn.
    EXPECT_NEAR(field.Vertices()[0].y, 960 - 96, 1e-3);
}

TEST_F(SceneDrawerTest, APictureTurnedAQuarterInsideItsObjectPointsItsRightEdgeAlongTheObjectsUp) {
    // A missile's picture has its nose at its right edge; the missile flies along its own up.
    auto& missile = Sprite("missile", 0);
    missile.width = 2;
    missile.height = 1;
    missile.quarterTurns = 1;
    const DrawList& field = Draw().field;
    int noseCorners = 0;
    for (const DrawVertex& vertex : field.Vertices()) {
        if (vertex.u != 1) continue;
        ++noseCorners;
        EXPECT_NEAR(vertex.y, 960 + 192, 1e-3) << "the nose is not at the top";
        EXPECT_NEAR(std::abs(vertex.x - 540), 96, 1e-3);
    }
    EXPECT_GE(noseCorners, 2);
}

TEST_F(SceneDrawerTest, APictureTurnedAboutItsVerticalAxisIsDrawnMirroredInPlace) {
    // The texture coordinate drawn at the left and at the right edge of the picture.
    auto edgeUs = [](const DrawList& list) {
        std::pair<float, float> us{0, 0};
        for (const DrawVertex& vertex : list.Vertices()) {
            if (std::abs(vertex.x - 100) < 1e-3f) us.first = vertex.u;
            if (std::abs(vertex.x - 300) < 1e-3f) us.second = vertex.u;
        }
        return us;
    };
    engine::Image& plain = Picture("fish", 100, 100, 200, 100);
    const DrawList& once = Draw().interface;
    EXPECT_NEAR(MinOf(once, &DrawVertex::x), 100, 1e-3);
    EXPECT_NEAR(MaxOf(once, &DrawVertex::x), 300, 1e-3);
    // The coordinates are copied out here because once and turned name the same list, which the
    // next Draw rebuilds.
    const auto [leftU, rightU] = edgeUs(once);
    EXPECT_LT(leftU, rightU);
    plain.Object().SetEulerAngles({0, 180, 0});
    const DrawList& turned = Draw().interface;
    // The pivot is the left edge, so a plain turn in space would swing the picture over to x -100
    // to 100. The drawer must swap the texture coordinates and leave the corners alone.
    EXPECT_NEAR(MinOf(turned, &DrawVertex::x), 100, 1e-3) << "the rectangle stays where it is laid out";
    EXPECT_NEAR(MaxOf(turned, &DrawVertex::x), 300, 1e-3);
    EXPECT_EQ(edgeUs(turned), std::make_pair(rightU, leftU));
}

TEST_F(SceneDrawerTest, ImagesShowTheShareOfTheirFill) {
    struct Case {
        engine::FillMethod method;
        float amount;
        float maxX, maxY, minX, minY;  // screen extent of what is drawn
    };
    const Case cases[] = {
        {engine::FillMethod::Horizontal, 0.5f, 200, 300, 100, 100},
        {engine::FillMethod::Vertical, 0.25f, 300, 150, 100, 100},
        // A quarter, clockwise from twelve o'clock: the top right quarter.
        {engine::FillMethod::Radial, 0.25f, 300, 300, 200, 200},
        {engine::FillMethod::Radial, 1.0f, 300, 300, 100, 100},
    };
    // The picture spans 100 to 300 both ways. Half of it horizontally ends at 100 + 0.5 × 200 =
    // 200, a quarter vertically at 150, and a radial quarter covers the square from the centre
    // (200, 200) to the top right corner.
    for (const Case& test : cases) {
        engine::Image& image = Picture("meter", 100, 100, 200, 200);
        image.fillMethod = test.method;
        image.SetFillAmount(test.amount);
        const DrawList& list = Draw().interface;
        EXPECT_NEAR(MaxOf(list, &DrawVertex::x), test.maxX, 1e-2) << test.amount;
        EXPECT_NEAR(MaxOf(list, &DrawVertex::y), test.maxY, 1e-2) << test.amount;
        EXPECT_NEAR(MinOf(list, &DrawVertex::x), test.minX, 1e-2) << test.amount;
        EXPECT_NEAR(MinOf(list, &DrawVertex::y), test.minY, 1e-2) << test.amount;
        // A picture left over from one case would widen the extent measured in the next.
        world.world.Destroy(image.Object());
    }
    // A fill of zero must add no vertices at all, not a quad of no width.
    Picture("meter", 100, 100, 200, 200).SetFillAmount(0);
    EXPECT_TRUE(Draw().interface.Empty());
}

TEST_F(SceneDrawerTest, PanelGroupsFadeEverythingBelowThemAndSlicedPicturesKeepTheirCorners) {
    engine::Image& button = Picture("ui/button", 100, 100, 480, 120);
    button.color.a = 0.5f;
    engine::SceneObject& panel = world.world.CreateObject("Panel");
    panel.AddComponent<engine::PanelGroup>().SetAlpha(0.5f);
    button.Object().SetParent(&panel);
    const DrawList& list = Draw().interface;
    // Borders on all four sides cut the picture into 3 × 3 quads of six vertices.
    ASSERT_EQ(list.Vertices().size(), 9u * 6u);
    // The picture's own alpha and the group's multiply: 0.5 × 0.5 × 255 = 63.75, which rounds to
    // 64.
    EXPECT_EQ(list.Vertices()[0].a, 64);
    std::vector<float> xs;
    for (const DrawVertex& vertex : list.Vertices()) xs.push_back(vertex.x);
    // The 480 pixels from 100 to 580 keep 48 at each end, so the inner cuts fall at 148 and 532
    // however wide the button is.
    for (float edge : {100.0f, 148.0f, 532.0f, 580.0f})
        EXPECT_NE(std::find(xs.begin(), xs.end(), edge), xs.end()) << "a slice edge at " << edge;
    // A group at zero drops its pictures from the list instead of leaving transparent vertices in
    // it.
    panel.GetComponent<engine::PanelGroup>()->SetAlpha(0);
    EXPECT_TRUE(Draw().interface.Empty());
}

TEST_F(SceneDrawerTest, MasksCutWhatIsDrawnBelowThemAndTheirClipsReachTheBatches) {
    // A window masking its children, with a smaller mask inside that reaches past its right edge.
    engine::Image& window = Picture("window", 100, 100, 400, 200);
    auto& mask = window.Object().AddComponent<engine::RectMask>();
    // Positions passed here count from the parent's bottom-left corner, since Picture anchors
    // there and the parent is set afterwards.
    auto child = [&](std::string sprite, engine::SceneObject& parent, float x, float y, float width, float height) -> engine::Image& {
        engine::Image& image = Picture(std::move(sprite), x, y, width, height);
        image.Object().SetParent(&parent);
        return image;
    };
    child("inside", window.Object(), 50, 50, 100, 100);
    child("inside", window.Object(), 160, 50, 100, 100);
    // Starts at x 600 on the screen while the window ends at 500, so nothing of it is left after
    // the cut.
    child("outside", window.Object(), 500, 0, 100, 100);
    // Covers x 400 to 800 and y 200 to 400. The window ends at x 500 and y 300, so what both masks
    // leave is 100 × 100 from (400, 200), the clip expected for "deep".
    engine::Image& inner = child("inner", window.Object(), 300, 100, 400, 200);
    inner.Object().AddComponent<engine::RectMask>();
    child("deep", inner.Object(), 0, 0, 50, 50);
    Picture("inside", 700, 700, 100, 100);

    struct Expected {
        const char* sprite;
        std::optional<DrawClip> clip;
        int vertices;
    };
    const DrawClip outer{100, 100, 400, 200};
    const Expected expected[] = {
        {"window", std::nullopt, 6},   // a mask does not cut its own picture
        {"inside", outer, 12},         // two pictures under one mask share one batch
        {"inner", outer, 6},
        {"deep", DrawClip{400, 200, 100, 100}, 6},  // nested masks cut to what both leave
        {"inside", std::nullopt, 6},   // the same picture with no mask above it is a batch of its own
    };
    const auto& batches = Draw().interface.Batches();
    // Seven pictures give five batches: the two neighbours called "inside" merge, and "outside" is
    // dropped. The assertion also keeps the loop below from reading past the expected table.
    ASSERT_EQ(batches.size(), std::size(expected)) << "the picture wholly outside the window is left out";
    for (std::size_t index = 0; index < batches.size(); ++index) {
        EXPECT_EQ(batches[index].texture, catalog.TextureOf(expected[index].sprite)) << index;
        EXPECT_EQ(batches[index].clip, expected[index].clip) << expected[index].sprite;
        EXPECT_EQ(batches[index].vertexCount, expected[index].vertices) << expected[index].sprite;
    }

    mask.SetEnabled(false);
    const auto& unmasked = Draw().interface.Batches();
    EXPECT_FALSE(unmasked[1].clip) << "a disabled mask cuts nothing";
    // With the window's mask off, "outside" comes back and takes its place in creation order,
    // between the merged pair and "inner".
    EXPECT_EQ(unmasked[2].texture, catalog.TextureOf("outside"));
}

TEST(ScissorOfTest, AClipBecomesWholePixelsOfTheViewportWhereverItSits) {
    struct Case {
        const char* what;
        // Relative to the viewport's corner; x and y below then shift the box to where the
        // viewport sits in the window.
        DrawClip clip;
        int x, y;
        ScissorBox box;
    };
    // A 540 × 960 viewport; the edges round as a triangle's do.
    const Case cases[] = {
        {"at the origin", {100, 200, 300, 100}, 0, 0, {100, 200, 300, 100}},
        {"in a viewport centred in a wide window", {100, 200, 300, 100}, 330, 0, {430, 200, 300, 100}},
        {"on fractional edges", {10.4f, 20.5f, 100.2f, 50.0f}, 0, 0, {10, 21, 101, 50}},
        {"reaching past the viewport", {-50, 900, 700, 200}, 330, 10, {330, 910, 540, 60}},
        {"wholly outside it", {600, 0, 100, 100}, 0, 0, {540, 0, 0, 100}},
    };
    // Edges are rounded, not sizes: 10.4 and 110.6 become 10 and 111, hence a width of 101. Edges
    // are also held inside the viewport, so -50 to 650 becomes 0 to 540, and a clip from 600 to
    // 700 collapses to width 0 at 540 instead of turning negative.
    for (const Case& test : cases) EXPECT_EQ(ScissorOf(test.clip, test.x, test.y, 540, 960), test.box) << test.what;
}

TEST_F(SceneDrawerTest, ASharkIsDrawnFromItsPartsAndItsEyeFollowsTheTriggers) {
    engine::SpriteRenderer& shark = Sprite("shark/GoldShark", 0);
    shark.width = 1.4f;
    shark.height = 0.7f;
    auto& animator = shark.Object().AddComponent<engine::Animator>();
    // Draws anew on each call, so the list reflects the triggers and the sprite name set just
    // before. Parts have textures of their own, which makes one batch per visible part.
    auto textures = [&] {
        std::vector<TextureId> drawn;
        for (const DrawBatch& batch : Draw().field.Batches()) drawn.push_back(batch.texture);
        return drawn;
    };
    auto drawn = textures();
    EXPECT_EQ(drawn.size(), 7u) << "seven parts: the angry eye waits";
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), catalog.TextureOf("shark/GoldShark/eye")), drawn.end());
    animator.SetTrigger("SharkBite5");
    // Gives the figure a second to reach the pose of the new trigger.
    world.RunFor(1);
    drawn = textures();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), catalog.TextureOf("shark/GoldShark/eye_angry")), drawn.end());
    EXPECT_EQ(std::find(drawn.begin(), drawn.end(), catalog.TextureOf("shark/GoldShark/eye")), drawn.end());
    // A skin the figure does not know is drawn as one picture.
    shark.sprite = "shark/Unknown";
    // FindRig gives null for this skin, while FindSprite still supplies a frame under the full
    // name, so a single quad is drawn.
    EXPECT_EQ(textures().size(), 1u);
}

TEST_F(SceneDrawerTest, ParticlesFollowTheirPlayAloneAndVanishAfterTheirLifetime) {
    auto& particles = world.world.CreateObject("Burst").AddComponent<engine::ParticleSystem>();
    particles.burstCount = 12;
    particles.startLifetime = {0.4f, 0.8f};
    EXPECT_TRUE(Draw().field.Empty()) << "nothing before the first play";
    particles.Play();
    // At 0.2 seconds even the shortest lifetime of 0.4 has not run out, so all 12 particles must
    // be there, six vertices apiece.
    world.RunFor(0.2);
    // Calls Build directly because Draw would run another frame and move the particles on.
    drawer.Build(world.world, frame);
    ASSERT_EQ(frame.field.Vertices().size(), 12u * 6u);
    const float firstX = frame.field.Vertices()[0].x;
    // Another drawer sees the same burst: nothing but the play decides where particles are.
    FrameDrawing again;
    SceneDrawer(catalog, {}).Build(world.world, again);
    EXPECT_FLOAT_EQ(again.field.Vertices()[0].x, firstX);
    // Brings the play to 0.9 seconds, past the longest lifetime of 0.8.
    world.RunFor(0.7);
    EXPECT_TRUE(Draw().field.Empty());
}

TEST_F(SceneDrawerTest, AMissingPictureIsLoggedOnceAndSkipped) {
    Sprite("missing-thing", 0);
    Sprite("present", 1);
    Draw();
    Draw();
    EXPECT_EQ(frame.field.Batches().size(), 1u);
    std::size_t errors = 0;
    for (const auto& line : world.GetLog().Lines())
        if (line.text.find("missing-thing") != std::string::npos) ++errors;
    // The picture was looked up in two draws and the catalog keeps no record of failures, so it is
    // not the catalog that holds the count at one.
    EXPECT_EQ(errors, 1u);
}

// A field's text keeps inside its frame: inset by the frame's slice border (its rim), by a small
// margin without a sliced frame, never more than a quarter of the field each side; its size and
// colours come from a label on the field, or from its height.
TEST_F(SceneDrawerTest, AFieldsTextIsInsetInsideItsFrame) {
    struct Case {
        const char* sprite;
        float width;
        bool label;
        // Inset and referenceSize are in full-size pixels; the checks below halve them to match
        // the scale of 0.5. At a width of 120 the quarter limit gives 30, less than the 48 of the
        // border, and without a label the text size is half the height of 130.
        float inset;
        float referenceSize;
    };
    for (const Case& entry : {Case{"ui/button", 520, false, 48, 65}, Case{"plain", 520, false, 16, 65},
                              Case{"ui/button", 120, false, 30, 65}, Case{"ui/button", 520, true, 48, 70}}) {
        engine::Image& image = Picture(entry.sprite, 100, 300, entry.width, 130);
        auto& field = image.Object().AddComponent<engine::TextInputField>();
        if (entry.label) {
            auto& label = image.Object().AddComponent<engine::Label>();
            label.fontSize = 70;
            label.color = engine::Color::FromBytes(10, 20, 30);
            label.alignment = engine::TextAlignment::Center;
        }
        // Half size: a 540 × 960 screen.
        const TextFieldLayout layout = drawer.LayOutTextField(field, {50, 150, entry.width / 2, 65}, 0.5f);
        SCOPED_TRACE(std::string(entry.sprite) + " " + std::to_string(entry.width));
        EXPECT_FLOAT_EQ(layout.inset, entry.inset / 2);
        EXPECT_FLOAT_EQ(layout.inner.x, 50 + entry.inset / 2);
        // Both sides are inset by half of entry.inset, which adds up to the whole of it: 260 - 48
        // = 212 for the first case.
        EXPECT_FLOAT_EQ(layout.inner.width, entry.width / 2 - entry.inset);
        EXPECT_FLOAT_EQ(layout.referenceSize, entry.referenceSize);
        EXPECT_FLOAT_EQ(layout.pixelSize, entry.referenceSize / 2);
        EXPECT_EQ(layout.alignment, entry.label ? engine::TextAlignment::Center : engine::TextAlignment::Left);
        EXPECT_FLOAT_EQ(layout.placeholderColor.a, layout.color.a * TextFieldLayout::placeholderStrength);
        world.world.Destroy(image.Object());
    }
}

}  // namespace
