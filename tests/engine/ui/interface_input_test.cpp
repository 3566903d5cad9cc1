/*
 * Sends taps and key presses through a test world and checks which interface element takes them. A
 * tap is queued on the screen and acts when the next frame runs; the input component then reports
 * an outcome, and buttons add their names to a shared list. Position, drawing order, masks,
 * opacity and locks together decide who gets a press. Keyboard presses and typed text go straight
 * to the input component and act without a frame. The last test checks a text field's limit
 * without any input component.
 */
#include "engine/ui/interface_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/rendering/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/interface_layer.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_input_field.h"
#include "support/test_world.h"

namespace {

using engine::Button;
using engine::InterfaceInput;
using Outcome = engine::InterfaceInput::Outcome;

// A 1080 × 1920 screen, so reference pixels are screen pixels; the press handling comes first.
class InterfaceInputTest : public ::testing::Test {
protected:
    InterfaceInputTest() {
        world.world.SetScreenSize(1080, 1920);
        // The component belongs to an object in the world; the fixture keeps a plain pointer to
        // it.
        input = &world.world.CreateObject("Interface Input").AddComponent<InterfaceInput>();
    }

    engine::SceneObject& Rect(std::string name, engine::SceneObject* parent, float x, float y, float width, float height) {
        engine::SceneObject& object = world.world.CreateObject(std::move(name));
        if (parent) object.SetParent(parent);
        auto& rect = object.AddComponent<engine::RectTransform>();
        // With anchors and pivot at zero, x and y place the lower left corner relative to the
        // parent's lower left corner, or to the screen's without a parent. An icon at x 50 in a
        // button at x 200 therefore starts at 250.
        rect.anchorMin = rect.anchorMax = {0, 0};
        rect.pivot = {0, 0};
        rect.anchoredPosition = {x, y};
        rect.sizeDelta = {width, height};
        return object;
    }
    // A button that counts its clicks into `clicks[name]`.
    Button& CountingButton(std::string name, engine::SceneObject* parent, float x, float y, float width, float height) {
        engine::SceneObject& object = Rect(name, parent, x, y, width, height);
        object.AddComponent<engine::Image>();
        Button& button = object.AddComponent<Button>();
        // The name is captured by value because the handler runs long after this call has
        // returned. Names are appended, so tests can check the order of clicks too.
        button.OnClick.Subscribe([this, name] { clicks.push_back(name); });
        return button;
    }
    // Returns the outcome of the last press in the frame, so it suits one tap at a time.
    Outcome TapAndRun(float x, float y) {
        world.TapScreen(x, y);
        world.RunFrames(1);
        return input->LastOutcome();
    }

    testing_support::TestWorld world;
    InterfaceInput* input = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(InterfaceInputTest, ThePressActsInTheFrameInWhichItArrivesAndOnlyThere) {
    CountingButton("Play", nullptr, 100, 100, 200, 100);
    world.TapScreen(150, 150);
    world.RunFrames(1);
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
    EXPECT_TRUE(input->PressTakenThisFrame());
    // A second frame without a tap must neither repeat the click nor keep the old outcome.
    world.RunFrames(1);
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(input->LastOutcome(), Outcome::NoPress);
}

TEST_F(InterfaceInputTest, EveryPressOfAFrameGoesToTheInterface) {
    CountingButton("Left", nullptr, 0, 0, 200, 100);
    CountingButton("Right", nullptr, 300, 0, 200, 100);
    world.TapScreen(100, 50);
    world.TapScreen(400, 50);
    // Three taps wait for the same frame. This one hits neither button and comes last, so it sets
    // the outcome.
    world.TapScreen(700, 700);
    world.RunFrames(1);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Left", "Right"}));
    // The last press fell on the water, yet the frame's presses were taken.
    EXPECT_EQ(input->LastOutcome(), Outcome::PlayField);
    EXPECT_TRUE(input->PressTakenThisFrame());
}

TEST_F(InterfaceInputTest, TheWorldHearsOfEveryAcceptedPressAfterTheButtonsOwnHandlers) {
    Button& open = CountingButton("Open", nullptr, 0, 0, 200, 100);
    Button& locked = CountingButton("Locked", nullptr, 300, 0, 200, 100);
    locked.interactable = false;
    world.world.ButtonPressed.Subscribe([this](Button& pressed) { clicks.push_back("world heard " + pressed.Object().Name()); });
    TapAndRun(100, 50);
    TapAndRun(400, 50);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Open", "world heard Open"}));
    // Pressing from code takes the same path as a tap: the button's handler and the world's each
    // add an entry, which makes four.
    EXPECT_TRUE(open.Press());
    EXPECT_EQ(clicks.size(), 4u);
}

TEST_F(InterfaceInputTest, TheTopmostElementUnderThePressDecides) {
    struct Case {
        const char* what;
        float x, y;
        Outcome outcome;
        std::vector<std::string> clicks;
    };
    // Lower and Upper overlap from x 200 to 300; Upper is the later sibling, drawn on top. Icon is a
    // picture on Upper; Backdrop a bare picture over the right part of the screen.
    engine::SceneObject& canvas = Rect("Canvas", nullptr, 0, 0, 1080, 1920);
    CountingButton("Lower", &canvas, 0, 0, 300, 100);
    Button& upper = CountingButton("Upper", &canvas, 200, 0, 300, 100);
    // The icon covers x 250 to 290 and y 10 to 50. It has no button of its own, so a tap at (270,
    // 30) has to find the one on its parent.
    Rect("Icon", &upper.Object(), 50, 10, 40, 40).AddComponent<engine::Image>();
    Rect("Backdrop", &canvas, 700, 0, 380, 1920).AddComponent<engine::Image>();
    CountingButton("Behind Backdrop", nullptr, 800, 100, 100, 100);
    const Case cases[] = {
        {"only the lower button", 100, 50, Outcome::ButtonPressed, {"Lower"}},
        {"where both overlap", 250, 50, Outcome::ButtonPressed, {"Upper"}},
        {"on the icon of a button", 270, 30, Outcome::ButtonPressed, {"Upper"}},
        {"a bare picture over nothing", 750, 1000, Outcome::Refused, {}},
        {"nothing of the interface", 600, 1000, Outcome::PlayField, {}},
    };
    for (const Case& tap : cases) {
        // Emptied for each case, so a click left from the case before cannot pass for this one.
        clicks.clear();
        EXPECT_EQ(TapAndRun(tap.x, tap.y), tap.outcome) << tap.what;
        EXPECT_EQ(clicks, tap.clicks) << tap.what;
    }
    // The button behind the backdrop was created later, as a root of its own: whole hierarchies
    // are drawn in the order of their first interface component, so it is on top.
    clicks.clear();
    EXPECT_EQ(TapAndRun(850, 150), Outcome::ButtonPressed);
    EXPECT_EQ(clicks, std::vector<std::string>{"Behind Backdrop"});
}

TEST_F(InterfaceInputTest, WhatCannotBeSeenOrLetsPressesThroughDoesNotCatchThem) {
    CountingButton("Button", nullptr, 0, 0, 500, 500);
    engine::SceneObject& curtain = Rect("Curtain", nullptr, 0, 0, 1080, 1920);
    auto& picture = curtain.AddComponent<engine::Image>();
    auto& group = curtain.AddComponent<engine::PanelGroup>();

    // The curtain is a picture without a button, so the press is refused rather than handed on to
    // the button behind it.
    EXPECT_EQ(TapAndRun(100, 100), Outcome::Refused) << "an opaque curtain swallows the press";
    picture.color.a = 0;
    EXPECT_EQ(TapAndRun(100, 100), Outcome::ButtonPressed) << "a clear curtain lets it through";
    // Made opaque again before the next change, so that each check has a single reason for letting
    // the press through.
    picture.color.a = 1;
    group.SetAlpha(0);
    EXPECT_EQ(TapAndRun(100, 100), Outcome::ButtonPressed) << "a faded panel lets it through";
    group.SetAlpha(1);
    group.blocksPresses = false;
    EXPECT_EQ(TapAndRun(100, 100), Outcome::ButtonPressed) << "a panel that passes presses on";
    // Three of the four taps reached the button; the one on the opaque curtain did not.
    EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(InterfaceInputTest, APressWhereAMaskHasCutAControlAwayGoesToWhatLiesBelow) {
    struct Case {
        const char* what;
        float x, y;
        Outcome outcome;
        std::vector<std::string> clicks;
    };
    // A window from x 300 to 500 masks a strip of two panels; the second reaches past it, over a
    // button behind the window. A second mask inside the first cuts the first panel's icon button.
    CountingButton("Behind", nullptr, 500, 0, 300, 100);
    engine::SceneObject& window = Rect("Window", nullptr, 300, 0, 200, 100);
    window.AddComponent<engine::RectMask>();
    CountingButton("First", &window, 0, 0, 200, 100);
    // Covers x 450 to 650, but the window ends at 500, so 470 hits it and 550 falls through to the
    // button behind.
    CountingButton("Second", &window, 150, 0, 200, 100);
    engine::SceneObject& frame = Rect("Frame", &window, 0, 50, 100, 50);
    frame.AddComponent<engine::RectMask>();
    // Covers x 350 to 450, and the inner mask ends at 400. At 420 the icon is cut away and the
    // second panel has not begun, which leaves the first panel to take the press.
    CountingButton("Icon", &frame, 50, 0, 100, 50);
    const Case cases[] = {
        {"the second panel inside the window", 470, 50, Outcome::ButtonPressed, {"Second"}},
        {"the second panel where it is cut away", 550, 50, Outcome::ButtonPressed, {"Behind"}},
        {"the icon inside both masks", 380, 75, Outcome::ButtonPressed, {"Icon"}},
        {"the icon where the inner mask cuts it", 420, 75, Outcome::ButtonPressed, {"First"}},
        {"past everything", 700, 300, Outcome::PlayField, {}},
    };
    for (const Case& tap : cases) {
        clicks.clear();
        EXPECT_EQ(TapAndRun(tap.x, tap.y), tap.outcome) << tap.what;
        EXPECT_EQ(clicks, tap.clicks) << tap.what;
    }
}

// Space or Enter: the button under the pointer, else the largest button a press can reach now.
TEST_F(InterfaceInputTest, TheKeyboardPressesTheHoveredButtonOrElseTheScreensLargest) {
    CountingButton("Small", nullptr, 0, 0, 200, 100);
    Button& play = CountingButton("Play", nullptr, 300, 800, 500, 200);
    // By far the largest button, but it ends at x = -500, so no press can reach it and it must not
    // be chosen.
    CountingButton("Off Screen", nullptr, -2000, 0, 1500, 1500);
    EXPECT_EQ(input->PressFocusedButton(100, 50), Outcome::ButtonPressed);
    // No button lies under this point, so size decides: 500 by 200 beats 200 by 100.
    EXPECT_EQ(input->PressFocusedButton(1000, 1800), Outcome::ButtonPressed);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Small", "Play"}));
    // A button that takes no presses is passed over, and a panel in front hides what is behind.
    clicks.clear();
    play.interactable = false;
    // With Play locked, the largest button still within reach is Small.
    EXPECT_EQ(input->PressFocusedButton(1000, 1800), Outcome::ButtonPressed);
    Rect("Curtain", nullptr, 0, 0, 1080, 1920).AddComponent<engine::Image>();
    CountingButton("Close", nullptr, 900, 1700, 100, 100);
    // The pointer is over Play, but the curtain hides it and Small. Close was made after the
    // curtain, lies on top of it and is the one button left.
    EXPECT_EQ(input->PressFocusedButton(550, 900), Outcome::ButtonPressed);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Small", "Close"}));
}

TEST_F(InterfaceInputTest, ALockedPanelRefusesThePressOfItsButtons) {
    engine::SceneObject& panel = Rect("Panel", nullptr, 0, 0, 1080, 1920);
    auto& group = panel.AddComponent<engine::PanelGroup>();
    Button& button = CountingButton("Card", &panel, 100, 100, 300, 420);
    group.interactable = false;
    // Refused, not passed on: a locked control still covers what is behind it, so the press does
    // not reach the play field.
    EXPECT_EQ(TapAndRun(200, 200), Outcome::Refused);
    // The panel is opened and the button locked instead, which shows that either lock is enough.
    group.interactable = true;
    button.interactable = false;
    EXPECT_EQ(TapAndRun(200, 200), Outcome::Refused);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(InterfaceInputTest, AGridPlacesChildrenAddedLaterInTheirCellsBeforeThePress) {
    engine::SceneObject& row = Rect("Cards", nullptr, 0, 500, 1000, 420);
    auto& grid = row.AddComponent<engine::GridLayout>();
    grid.cellSize = {300, 420};
    grid.spacing = {30, 0};
    grid.columns = 3;
    // Lets the grid go through a frame while it is still empty, so the children below really
    // arrive late.
    world.RunFrames(1);
    // Dealt one by one after the scene began, all at the grid's corner until arranged.
    for (const char* name : {"First", "Second", "Third"}) CountingButton(name, &row, 0, 0, 10, 10);
    // The second cell starts at 300 + 30 = 330, and half a cell further is its middle. The
    // children are made 10 by 10 at the corner, so the tap hits only if the grid has placed and
    // sized them earlier in the same frame.
    EXPECT_EQ(TapAndRun(330 + 150, 500 + 210), Outcome::ButtonPressed);
    EXPECT_EQ(clicks, std::vector<std::string>{"Second"});
}

TEST_F(InterfaceInputTest, AClosingPanelTakesPressesWhereItIsDrawnAndNoneOnceGone) {
    engine::InterfaceMotions motions;
    engine::InterfaceMotion close;
    close.seconds = 0.5f;
    close.offsetYFrom = 0;
    close.offsetYTo = -1000;
    close.opacityFrom = 1;
    close.opacityTo = 0;
    // The name must equal the trigger set on the animator below, as that is how the motion is
    // found.
    motions.Set("ClosePanel", close);
    // Only a pointer is handed over, so the motions have to live for as long as frames run.
    input->motions = &motions;
    engine::SceneObject& panel = Rect("Panel", nullptr, 0, 1000, 1080, 400);
    auto& animator = panel.AddComponent<engine::Animator>();
    CountingButton("Card", &panel, 0, 0, 1080, 400);
    world.RunFrames(1);
    animator.SetTrigger("ClosePanel");
    world.RunFor(0.25);
    // Half way the panel has moved down by 500 pixels.
    EXPECT_EQ(TapAndRun(500, 1050), Outcome::PlayField);
    // 50 pixels above the panel's moved lower edge. The panel keeps sinking during the tap's own
    // frame, which leaves this point inside it.
    EXPECT_EQ(TapAndRun(500, 1000 - 500 + 50), Outcome::ButtonPressed);
    world.RunFor(0.5);
    // The motion is over, and its end position would still cover this point; at opacity 0 the
    // panel takes no press.
    EXPECT_EQ(TapAndRun(500, 1000 - 1000 + 50), Outcome::PlayField);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(InterfaceInputTest, ATextFieldTakesTheKeyboardUntilEnterOrAPressElsewhere) {
    engine::SceneObject& object = Rect("Name", nullptr, 100, 100, 600, 120);
    auto& field = object.AddComponent<engine::TextInputField>();
    field.characterLimit = 4;
    std::vector<std::string> ended;
    field.OnEndEdit.Subscribe([&](const std::string& text) { ended.push_back(text); });

    // No field has the focus yet, so the text goes nowhere.
    input->TypeText("ignored");
    EXPECT_EQ(field.Text(), "");
    EXPECT_EQ(TapAndRun(200, 150), Outcome::FieldFocused);
    input->TypeText("Zo");
    input->TypeText("\xC3\xAB");  // ë, two bytes
    input->TypeText("eyz");
    // Four characters fit, so of the last input only the e is kept. The literal is split because a
    // hex escape would otherwise take the e as another digit.
    EXPECT_EQ(field.Text(), "Zo\xC3\xAB" "e");
    input->DeleteBackward();
    // The first call removes the e, the second both bytes of the character before it.
    input->DeleteBackward();
    EXPECT_EQ(field.Text(), "Zo") << "backspace removes whole characters";
    input->FinishEditing();
    EXPECT_EQ(ended, std::vector<std::string>{"Zo"});
    // Finishing has released the keyboard, so this no longer reaches the field.
    input->TypeText("x");
    EXPECT_EQ(field.Text(), "Zo");

    TapAndRun(200, 150);
    // A press outside the field ends the edit as well, and the event is raised even though the
    // text has not changed.
    TapAndRun(900, 900);
    EXPECT_EQ(ended, (std::vector<std::string>{"Zo", "Zo"}));
    EXPECT_EQ(input->FocusedField(), nullptr);
}

// A hierarchy lifted by an interface layer takes presses before those made after it, and an
// unlifted one goes back under them in creation order.
TEST_F(InterfaceInputTest, AnInterfaceLayerLiftsItsHierarchyAboveLaterOnes) {
    Button& overlay = CountingButton("overlay", nullptr, 0, 0, 400, 400);
    auto& layer = overlay.Object().AddComponent<engine::InterfaceLayer>();
    // Without the layer the button made later would be on top, as the second tap shows once the
    // layer is disabled.
    layer.order = 10;
    CountingButton("later", nullptr, 0, 0, 400, 400);
    EXPECT_EQ(TapAndRun(200, 200), Outcome::ButtonPressed);
    layer.SetEnabled(false);
    EXPECT_EQ(TapAndRun(200, 200), Outcome::ButtonPressed);
    EXPECT_EQ(clicks, (std::vector<std::string>{"overlay", "later"}));
}

}  // namespace

namespace {

// The limit counts as a browser's input does: 16-bit units, a character beyond the basic plane two.
TEST(TextInputField, TheLimitCountsSixteenBitUnitsAndNeverSplitsACharacter) {
    testing_support::TestWorld test;
    // The limit is applied by SetText itself, so the field needs neither focus nor a frame.
    auto& field = test.world.CreateObject("Name").AddComponent<engine::TextInputField>();
    field.characterLimit = 3;
    struct Case {
        const char* text;
        const char* kept;
    };
    // The four two-byte letters count one unit each, so three of them stay, six bytes in all. The
    // four-byte character counts two: after one letter it just fits the limit of 3, after two it
    // would make 4 and is left out whole, although one unit is still free.
    for (const Case& c : {Case{"abcd", "abc"}, Case{"\xC3\xA6\xC3\xB8\xC3\xA5\xC3\xA6", "\xC3\xA6\xC3\xB8\xC3\xA5"},
                          Case{"a\xF0\x9F\xA6\x88z", "a\xF0\x9F\xA6\x88"}, Case{"ab\xF0\x9F\xA6\x88", "ab"}}) {
        field.SetText(c.text);
        EXPECT_EQ(field.Text(), c.kept) << c.text;
    }
}

}  // namespace
