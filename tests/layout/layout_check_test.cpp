#include "layout/layout_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/rendering/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "support/test_world.h"

namespace {

using layout_check::Violation;

// One RGBA texel. It is opaque whatever the colour's own alpha.
std::vector<std::uint8_t> Solid(engine::Color colour) {
    return {static_cast<std::uint8_t>(colour.r * 255), static_cast<std::uint8_t>(colour.g * 255),
            static_cast<std::uint8_t>(colour.b * 255), 255};
}

// A tiny screen: a sea, two buttons with dark captions on pale faces, a pale heading over the sea
// and a pressable object in the play field.
class LayoutCheckTest : public ::testing::Test {
public:
    LayoutCheckTest() : art(std::string(CHOMPSTOP_ASSETS_DIR) + "/art", std::string(CHOMPSTOP_SOURCE_DIR) + "/assets/interface_slices.json") {
        std::string error;
        const std::string fonts = std::string(CHOMPSTOP_SOURCE_DIR) + "/assets/fonts/";
        EXPECT_TRUE(display.Load(fonts + "Dosis-ExtraBold.otf",
                                 {std::begin(engine::platform::displayBakeSizes), std::end(engine::platform::displayBakeSizes)}, error));
        EXPECT_TRUE(small.Load(fonts + "Dosis-SemiBold.otf",
                               {std::begin(engine::platform::smallBakeSizes), std::end(engine::platform::smallBakeSizes)}, error));
        art.AddPicture("test/deep", 1, 1, Solid(engine::Color::FromBytes(18, 60, 120)), 100, 100);
        art.AddPicture("test/shallow", 1, 1, Solid(engine::Color::FromBytes(120, 200, 230)), 100, 100);
        art.AddPicture("test/face", 1, 1, Solid(engine::Color::FromBytes(255, 246, 222)), 100, 100);

        test.world.SetScreenSize(540, 960);
        test.AddMainCamera();
        auto& sea = test.world.CreateObject("Sea").AddComponent<engine::SpriteRenderer>();
        sea.sprite = "test/deep";
        sea.width = 8;
        sea.height = 12;
        canvas = &Rect(nullptr, "Canvas", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        play = &Button("Play", {0, 200});
        quit = &Button("Quit", {0, -200});
        heading = &Text(canvas, "Heading", {0, 700}, {900, 150}, "Chomp", 110, engine::Color::FromBytes(255, 246, 222));
        heading->outlineWidth = 6;
        engine::SceneObject& gadget = test.world.CreateObject("Gadget");
        gadget.AddComponent<engine::BoxCollider>().size = {1, 1, 1};
        gadget.SetPosition({0, -3, 0});
        curtain = &Rect(nullptr, "Curtain", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        curtain->AddComponent<engine::Image>().color = engine::Color::FromBytes(20, 32, 56);
        curtain->SetActive(false);
        settings.area = layout_check::AreaOf({"test", 540, 960, 1});
        settings.seas = {"test/deep", "test/shallow"};
        settings.worldControls = {&gadget};
        settings.smallestTarget = 44;
        settings.targetSpacing = 8;
    }

    engine::SceneObject& Rect(engine::SceneObject* parent, const char* name, engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                              engine::Vector2 position, engine::Vector2 size) {
        engine::SceneObject& object = test.world.CreateObject(name);
        if (parent) object.SetParent(parent, engine::KeepWorldPlacement::No);
        auto& rect = object.AddComponent<engine::RectTransform>();
        rect.anchorMin = anchorMin;
        rect.anchorMax = anchorMax;
        rect.anchoredPosition = position;
        rect.sizeDelta = size;
        return object;
    }
    engine::Label& Text(engine::SceneObject* parent, const char* name, engine::Vector2 position, engine::Vector2 size,
                        const char* text, float fontSize, engine::Color colour) {
        // A width of 0 asks for a label stretched over its parent, as the captions are; any other
        // size is placed around the parent's centre.
        const bool full = size.x == 0;
        auto& label = Rect(parent, name, full ? engine::Vector2{0, 0} : engine::Vector2{0.5f, 0.5f},
                           full ? engine::Vector2{1, 1} : engine::Vector2{0.5f, 0.5f}, position, size)
                          .AddComponent<engine::Label>();
        label.text = text;
        label.fontSize = fontSize;
        label.color = colour;
        return label;
    }
    // The name serves as object name and caption text alike. Image and Button sit on the same
    // object, so the face is the control, and its caption is reported separately as a text under
    // "<name>/Caption".
    engine::SceneObject& Button(const char* name, engine::Vector2 position) {
        engine::SceneObject& face = Rect(canvas, name, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {440, 150});
        face.AddComponent<engine::Image>().sprite = "test/face";
        face.AddComponent<engine::Button>();
        Text(&face, "Caption", {0, 0}, {0, 0}, name, 64, engine::Color::FromBytes(20, 32, 56));
        return face;
    }

    // Runs a full check on each call and keeps the order of the violations, leaving out the
    // measured details.
    std::vector<std::string> Kinds() {
        std::vector<std::string> kinds;
        for (const Violation& violation : checker.Check(test.world, settings)) kinds.push_back(violation.kind + ": " + violation.element);
        return kinds;
    }

    // Declaration order matters: the fonts and the art come before the checker that points to
    // them, so they are built earlier and destroyed later.
    testing_support::TestWorld test;
    engine::platform::FontFace display, small;
    layout_check::ArtPixels art;
    layout_check::Checker checker{art, {&display, &small, 40}};
    layout_check::Settings settings;
    engine::SceneObject* canvas = nullptr;
    engine::SceneObject* play = nullptr;
    engine::SceneObject* quit = nullptr;
    engine::Label* heading = nullptr;
    engine::SceneObject* curtain = nullptr;
};

TEST_F(LayoutCheckTest, ATidyScreenPassesAndEachFaultIsNamed) {
    EXPECT_EQ(Kinds(), std::vector<std::string>{});

    struct Case {
        const char* fault;
        std::function<void(LayoutCheckTest&)> make;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"a button moved off the screen's edge",
         [](LayoutCheckTest& t) { t.play->GetComponent<engine::RectTransform>()->anchoredPosition = {500, 200}; },
         {"off screen: Canvas/Play", "off screen: Canvas/Play/Caption"}},
        {"a button moved onto another",
         [](LayoutCheckTest& t) { t.play->GetComponent<engine::RectTransform>()->anchoredPosition = {100, -120}; },
         {"overlap: Canvas/Play"}},
        {"a button shrunk under a fingertip (120 x 42 CSS px)",
         [](LayoutCheckTest& t) { t.play->GetComponent<engine::RectTransform>()->sizeDelta = {240, 84}; },
         {"small target: Canvas/Play"}},
        {"two buttons 4 CSS px apart, one above the other",
         [](LayoutCheckTest& t) { t.play->GetComponent<engine::RectTransform>()->anchoredPosition = {0, -42}; },
         {"too close: Canvas/Play"}},
        {"two buttons corner to corner, 4 CSS px apart on the diagonal",
         [](LayoutCheckTest& t) {
             t.quit->GetComponent<engine::RectTransform>()->anchoredPosition = {-250, -200};
             t.play->GetComponent<engine::RectTransform>()->anchoredPosition = {196, -44};
         },
         {"too close: Canvas/Play"}},
        {"a play-field control under a button",
         [](LayoutCheckTest& t) { t.quit->GetComponent<engine::RectTransform>()->anchoredPosition = {0, -576}; },
         {"overlap: Canvas/Quit"}},
        {"a caption too long for its button",
         [](LayoutCheckTest& t) { t.quit->GetComponentInChildren<engine::Label>()->text = "Quit-for-good-and-never-return"; },
         // Where it spills past its dark-on-pale face it is dark over the dark sea, too.
         {"overflow: Canvas/Quit/Caption", "contrast: Canvas/Quit/Caption"}},
        {"a heading in sea blue over the sea",
         [](LayoutCheckTest& t) {
             t.heading->color = engine::Color::FromBytes(60, 140, 200);
             t.heading->outlineWidth = 0;
         },
         {"contrast: Canvas/Heading"}},
        {"an opaque curtain over the screen, hiding a button moved off it",
         [](LayoutCheckTest& t) {
             t.curtain->SetActive(true);
             t.play->GetComponent<engine::RectTransform>()->anchoredPosition = {500, 200};
         },
         {}},
        {"a heading inside a notch",
         [](LayoutCheckTest& t) { t.settings.area = layout_check::AreaOf({"notched", 540, 960, 1, 200, 0}); },
         {"outside safe area: Canvas/Heading"}},
    };
    for (const Case& example : cases) {
        example.make(*this);
        EXPECT_EQ(Kinds(), example.expected) << example.fault;
        // Put the screen back for the next case.
        play->GetComponent<engine::RectTransform>()->anchoredPosition = {0, 200};
        play->GetComponent<engine::RectTransform>()->sizeDelta = {440, 150};
        quit->GetComponent<engine::RectTransform>()->anchoredPosition = {0, -200};
        quit->GetComponentInChildren<engine::Label>()->text = "Quit";
        heading->color = engine::Color::FromBytes(255, 246, 222);
        heading->outlineWidth = 6;
        curtain->SetActive(false);
        settings.area = layout_check::AreaOf({"test", 540, 960, 1});
    }
}

TEST_F(LayoutCheckTest, AnOutlineCarriesTextOverAnySeaAndTheLightestSeaDecides) {
    // Yellow reaches about 7.2 : 1 on the deep sea and 1.2 : 1 on the shallow one, where this size
    // needs 3 : 1. The world shows the deep sea, so the fault appears only if Check tries the
    // others.
    heading->color = engine::Color::FromBytes(255, 204, 51);
    heading->outlineWidth = 0;
    // Sun yellow reads on the deep sea but not on the shallow one.
    const auto found = checker.Check(test.world, settings);
    // Stops the test here unless there is exactly one violation, as the next lines read found[0].
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].kind, "contrast");
    EXPECT_NE(found[0].detail.find("test/shallow"), std::string::npos) << found[0].detail;
    // A rim of 2 reference pixels is 1 CSS pixel here: too thin to carry the text alone, so the
    // sea behind still decides. A dark rim of 6 (3 CSS pixels) carries it.
    heading->outlineWidth = 2;
    EXPECT_EQ(Kinds(), std::vector<std::string>{"contrast: Canvas/Heading"});
    heading->outlineWidth = 6;
    EXPECT_EQ(Kinds(), std::vector<std::string>{});
    // Black and white mark the top of the scale: 1.05 / 0.05.
    EXPECT_NEAR(layout_check::ContrastRatio(engine::Color::White(), engine::Color::Black()), 21, 0.01);
}

}  // namespace
