#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/adverts/local_advert_service.h"
#include "engine/physics/box_collider.h"
#include "engine/rendering/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/interface_order.h"
#include "engine/ui/label.h"
#include "engine/ui/text_input_field.h"
#include "game/attacks/activate_gun.h"
#include "game/attacks/camera_flash.h"
#include "game/attacks/ui_gun_text.h"
#include "game/cards/card_option.h"
#include "game/flow/game_manager.h"
#include "game/scenes/scenes.h"
#include "game/sharks/pool.h"
#include "support/temporary_data_directory.h"
#include "support/test_world.h"

namespace {

// Phone and tablet screens in CSS pixels (one pixel per dp here), with their safe-area insets; a
// phone held sideways shows the game in a 3:4 strip of its height, under a screen that asks the
// player to turn the phone, so there the layout must fit but cannot reach thumb sizes.
enum class Held { Upright, Sideways };
// Insets and the way the phone is held have defaults, so a plain upright screen needs only its
// name and size.
struct Shape {
    const char* name;
    int width;
    int height;
    engine::SafeAreaInsets insets;
    Held held = Held::Upright;
};
// TurnedPhoneTest picks rows by index, 4 for the strip and 1 for the tall phone, so new shapes
// belong at the end. The strip's width is three quarters of its height: 412 x 0.75 = 309.
constexpr Shape shapes[] = {
    {"360x640", 360, 640, {}},
    {"390x844", 390, 844, {.left = 0, .top = 47, .right = 0, .bottom = 34}},
    {"412x915", 412, 915, {.left = 0, .top = 24, .right = 0, .bottom = 24}},
    {"820x1180", 820, 1180, {}},
    {"915x412 strip", 309, 412, {}, Held::Sideways},
};

// Both limits are in dp and are applied less the slack, so a control passes from 47.5 and a gap
// from 7.5.
constexpr float smallestTarget = 48;
constexpr float smallestGap = 8;
// Layout arithmetic in floats: a hair over an edge is not a fault.
constexpr float slack = 0.5f;

// The name starts with the screen being checked, so a fault can be placed when the lists of
// several screens are joined.
struct Placed {
    std::string name;
    engine::ScreenRect rect;
};

std::string Describe(const engine::ScreenRect& rect) {
    std::ostringstream text;
    text << "(" << rect.x << ", " << rect.y << ") " << rect.width << " x " << rect.height;
    return text.str();
}

// Each edge may stand out by the slack. In an area from 0 to 360, a right edge at 360.4 passes and
// one at 361 does not.
bool Inside(const engine::ScreenRect& rect, const engine::ScreenRect& area) {
    return rect.x >= area.x - slack && rect.y >= area.y - slack && rect.x + rect.width <= area.x + area.width + slack &&
           rect.y + rect.height <= area.y + area.height + slack;
}

// How far apart two rectangles are: the larger of the gaps along the two axes (negative when
// they overlap).
float Gap(const engine::ScreenRect& a, const engine::ScreenRect& b) {
    // On each axis at most one of the two differences is positive, namely the one from the nearer
    // edge to its neighbour. With a from 0 to 100 and b starting at 108 the gap is 8.
    const float gapX = std::max(b.x - (a.x + a.width), a.x - (b.x + b.width));
    const float gapY = std::max(b.y - (a.y + a.height), a.y - (b.y + b.height));
    // Taking the larger value means that distance along one axis is enough: buttons in the same
    // row have a negative vertical gap but still count as 8 apart.
    return std::max(gapX, gapY);
}

// The real scenes at a shape: each screen's pressable controls and texts lie inside the safe
// area, the controls are at least 48 dp across and stand at least 8 dp apart, the play field's
// buttons included.
class ScreenChecks {
protected:
    explicit ScreenChecks(const Shape& shape) : shape_(shape) {
        Reshape(shape);
        test.world.SetDataDirectory(directory.Path());
        engine::SceneObject& services = test.world.CreateObject("Platform Services");
        services.KeepAcrossScenes();
        services.AddComponent<engine::LocalAdvertService>();
        game::RegisterScenes(test.world, game::SceneSettings::Embedded(test.GetLog()));
        test.world.LoadSceneNow(game::GameManager::MenuScene);
        test.RunFrames(2);
    }

    // Keeps the stored shape and the world in step. Faults reads from the stored one which rules
    // apply, so changing only the world's size would measure the new screen by the old rules.
    void Reshape(const Shape& shape) {
        shape_ = shape;
        test.world.SetScreenSize(shape.width, shape.height);
        test.world.SetSafeArea(shape.insets);
    }

    // Waits for the cards to be dealt, picks the first and lets the three-second countdown pass.
    // It does not check that the round has begun, so the caller asserts that.
    void StartRound() {
        test.world.LoadScene(game::GameManager::RoundScene);
        test.RunFor(4.5);
        test.world.FindAll<game::CardOption>()[0]->Object().GetComponentInChildren<engine::Button>()->Press();
        test.RunFor(4);
    }

    engine::Button& ButtonNamed(const std::string& name) {
        for (engine::Button* button : test.world.FindAll<engine::Button>())
            if (button->Object().Name() == name) return *button;
        // Throws instead of returning null, so a renamed button ends the test with its name in the
        // message.
        throw std::runtime_error("no button " + name);
    }

    void Press(const std::string& name) {
        ButtonNamed(name).Press();
        // Gives a page that has just opened time to be laid out before it is measured.
        test.RunFrames(2);
    }

    // Every fault of the screen shown now, one line each.
    std::vector<std::string> Faults(const std::string& screen) {
        std::vector<std::string> faults;
        // Read from the world at each call, so the check follows a change of shape.
        const engine::ScreenRect safe = engine::SafeArea(test.world);
        engine::InterfaceOrder order;
        order.Collect(test.world);
        std::vector<Placed> controls;
        for (const engine::InterfaceElement& element : order.Elements()) {
            // Fully transparent elements are not seen, so they are left out both as text and as
            // controls.
            if (element.opacity <= 0) continue;
            engine::ScreenRect rect = element.rect;
            // Inside a clipped area only the visible part counts. An element scrolled wholly out
            // of view is skipped, while one cut off by the edge is measured at its visible size.
            if (element.clip) {
                rect = rect.Intersection(*element.clip);
                if (rect.Empty()) continue;
            }
            const std::string name = screen + ": " + element.object->Name();
            const bool pressable = element.button && element.button->IsActiveAndEnabled() && element.button->AcceptsPresses();
            const bool field = element.inputField && element.inputField->IsActiveAndEnabled();
            // A control must catch presses and also be a working button or an input field. A
            // disabled button is therefore exempt from the size and gap rules, though its text
            // must still lie in the safe area.
            const bool control = element.catchesPresses && (pressable || field);
            const bool text = element.label && element.label->IsActiveAndEnabled() && !element.label->text.empty();
            if ((control || text) && !Inside(rect, safe))
                faults.push_back(name + " at " + Describe(rect) + " leaves the safe area " + Describe(safe));
            // Texts do not join this list, since a caption naturally lies on top of its button.
            if (control) controls.push_back({name, rect});
        }
        // The play field's buttons, by the box the tap's hit test finds, while they are shown (the
        // flash shows its face when the round starts).
        const engine::Camera& camera = *test.world.MainCamera();
        for (engine::BoxCollider* box : test.world.FindAll<engine::BoxCollider>()) {
            engine::SceneObject& object = box->Object();
            // The test for children comes first, because front may not be called on an empty list.
            const bool flashShown = object.GetComponent<game::CameraFlash>() && !object.Children().empty() &&
                                    object.Children().front()->IsActiveSelf();
            // Other boxes in the play field, which are neither the gun button nor a shown flash,
            // are not measured.
            if (!object.GetComponent<game::ActivateGun>() && !flashShown) continue;
            const engine::Vector3 scale = object.LossyScale();
            // Half the box after scaling: a size of 2 at a scale of 1.5 reaches 1.5 to each side
            // of the centre.
            const engine::Vector3 half{box->size.x * scale.x * 0.5f, box->size.y * scale.y * 0.5f, 0};
            // Projecting two opposite corners gives the box in screen coordinates, so it can be
            // compared with the interface's rectangles. This relies on a camera that is not
            // turned; otherwise the width or height could come out negative.
            const engine::Vector3 low = camera.WorldToScreenPoint(object.Position() - half);
            const engine::Vector3 high = camera.WorldToScreenPoint(object.Position() + half);
            const engine::ScreenRect rect{low.x, low.y, high.x - low.x, high.y - low.y};
            const std::string name = screen + ": " + object.Name();
            if (!Inside(rect, safe)) faults.push_back(name + " at " + Describe(rect) + " leaves the safe area " + Describe(safe));
            // These go into the same list as the interface's controls, so a play field button too
            // close to a panel's button is found as well.
            controls.push_back({name, rect});
        }
        const bool upright = shape_.held == Held::Upright;
        // Sideways the size rule is dropped and the gap falls to 0, so controls may touch but may
        // overlap by no more than the slack.
        const float gap = upright ? smallestGap : 0;
        for (std::size_t first = 0; first < controls.size(); ++first) {
            const Placed& a = controls[first];
            if (upright && std::min(a.rect.width, a.rect.height) < smallestTarget - slack)
                faults.push_back(a.name + " is only " + Describe(a.rect));
            // Starting after the first control visits each pair once and never compares a control
            // with itself.
            for (std::size_t second = first + 1; second < controls.size(); ++second) {
                const Placed& b = controls[second];
                if (Gap(a.rect, b.rect) < gap - slack)
                    faults.push_back(a.name + " " + Describe(a.rect) + " is too close to " + b.name + " " + Describe(b.rect));
            }
        }
        return faults;
    }

    // A copy, because Reshape replaces it while a test is running.
    Shape shape_;
    testing_support::TemporaryDataDirectory directory;
    testing_support::TestWorld test{7};
};

class ScreenFitTest : public ScreenChecks, public ::testing::TestWithParam<Shape> {
protected:
    // GetParam is static and the parameter is set before the fixture is created, so it can be used
    // here although the base that provides it is constructed after ScreenChecks.
    ScreenFitTest() : ScreenChecks(GetParam()) {}
};

TEST_P(ScreenFitTest, TheMenuAndItsPagesFit) {
    std::vector<std::string> faults = Faults("menu");
    for (const char* page : {"Skins", "Backgrounds", "Scores", "Settings", "Today"}) {
        Press(page);
        const std::string pageName = page;
        for (std::string& fault : Faults(pageName)) faults.push_back(fault);
        if (pageName == "Scores") {
            // The world tab's word for a board that cannot be reached, in the columns' place.
            test.world.FindObject("Board Message")->SetActive(true);
            test.RunFrames(1);
            for (std::string& fault : Faults("scores with the board message")) faults.push_back(fault);
            test.world.FindObject("Board Message")->SetActive(false);
        }
        if (pageName == "Today") {
            // The day's round offered, with five long names on its board.
            test.world.FindObject("Daily Message")->SetActive(false);
            test.world.FindObject("Daily Play")->SetActive(true);
            test.world.FindObject("Daily Date")->GetComponent<engine::Label>()->text = "30 September 2027";
            test.world.FindObject("Daily Best")->GetComponent<engine::Label>()->text = "Your best today: 999999";
            test.world.FindObject("Daily Streak")->GetComponent<engine::Label>()->text = "365 days in a row";
            test.world.FindObject("Daily Names")->GetComponent<engine::Label>()->text =
                "WWWWWWWWWWWW\nWWWWWWWWWWWW\nWWWWWWWWWWWW\nWWWWWWWWWWWW\nWWWWWWWWWWWW";
            test.world.FindObject("Daily Ranks")->GetComponent<engine::Label>()->text = "1.\n2.\n3.\n4.\n5.";
            test.world.FindObject("Daily Scores")->GetComponent<engine::Label>()->text = "999999\n999999\n999999\n999999\n999999";
            test.RunFrames(1);
            for (std::string& fault : Faults("today with the day's round offered")) faults.push_back(fault);
        }
        Press(pageName == "Skins"         ? "Skin Page Back"
              : pageName == "Backgrounds" ? "Background Page Back"
              : pageName == "Today"       ? "Daily Page Back"
                                          : pageName + " Page Back");
    }
    EXPECT_EQ(faults, std::vector<std::string>{});
}

TEST_P(ScreenFitTest, TheRoundFitsWithTheCardHandTheGunOfferTheFlashAndTheReviveOffer) {
    test.world.LoadScene(game::GameManager::RoundScene);
    test.RunFor(4.5);
    std::vector<std::string> faults = Faults("card hand");

    test.world.FindAll<game::CardOption>()[0]->Object().GetComponentInChildren<engine::Button>()->Press();
    test.RunFor(4);
    ASSERT_TRUE(game::GameManager::Instance(test.world)->GameStarted());
    test.world.FindFirst<game::UIGunText>()->GunActivatible();
    test.RunFrames(2);
    for (std::string& fault : Faults("round with the gun offer")) faults.push_back(fault);

    Press("Pause Button");
    test.RunFrames(2);
    for (std::string& fault : Faults("paused round")) faults.push_back(fault);
    Press("Resume");
    test.RunFrames(1);

    test.world.FindObject("Revive Content")->SetActive(true);
    test.RunFrames(1);
    for (std::string& fault : Faults("revive offer")) faults.push_back(fault);
    EXPECT_EQ(faults, std::vector<std::string>{});
}

TEST_P(ScreenFitTest, ThePostRoundScreenFits) {
    test.world.LoadScene(game::GameManager::PostRoundScene);
    test.RunFor(0.5);
    EXPECT_EQ(Faults("post-round"), std::vector<std::string>{});
}

// A round begun with the phone held sideways and then turned upright: the play field's buttons
// move over their slots for the new shape.
class TurnedPhoneTest : public ScreenChecks, public ::testing::Test {
protected:
    // Starts in the sideways strip; the test itself turns the phone.
    TurnedPhoneTest() : ScreenChecks(shapes[4]) {}
};

TEST_F(TurnedPhoneTest, TheRoundsButtonsFollowTheScreenWhenThePhoneIsTurned) {
    StartRound();
    ASSERT_TRUE(game::GameManager::Instance(test.world)->GameStarted());
    test.world.FindFirst<game::UIGunText>()->GunActivatible();
    test.RunFrames(2);
    Reshape(shapes[1]);
    test.RunFrames(1);
    EXPECT_EQ(Faults("round after the turn"), std::vector<std::string>{});
}

// GoogleTest allows only letters, digits and underscores in these names, so "915x412 strip"
// becomes "915x412_strip". Shape names must stay distinct after this replacement.
INSTANTIATE_TEST_SUITE_P(Shapes, ScreenFitTest, ::testing::ValuesIn(shapes), [](const auto& info) {
    std::string name = info.param.name;
    // The cast is needed because isalnum is undefined for negative values, which a plain char may
    // hold.
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

}  // namespace
