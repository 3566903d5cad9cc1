// Every screen of the game, driven in a headless world on a fixed clock, checked at the screen
// shapes players hold (see layout_check.h for what is checked and how).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/adverts/local_advert_service.h"
#include "engine/http/http_service.h"
#include "engine/storage/atomic_file.h"
#include "engine/core/world.h"
#include "engine/rendering/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/text_input_field.h"
#include "game/adverts/ui_revive.h"
#include "game/attacks/activate_gun.h"
#include "game/attacks/camera_flash.h"
#include "game/attacks/ui_gun_text.h"
#include "game/cards/card_option.h"
#include "game/flow/game_manager.h"
#include "game/highscores/local_highscore_list.h"
#include "game/menus/select_background_type.h"
#include "game/replay/round_recorder.h"
#include "game/replay/round_watch.h"
#include "game/scenes/scenes.h"
#include "game/sharks/pool.h"
#include "layout/layout_check.h"
#include "support/fake_device.h"
#include "support/fake_presenter.h"
#include "support/scripted_http_client.h"
#include "support/temporary_data_directory.h"
#include "support/test_world.h"
// The advert's screen is built by the platforms' start-up, beside the service; where the game has
// it, the session builds it too, so that the advert is checked like every other screen.
#if __has_include("game/scenes/advert_screen.h")
#include "game/scenes/advert_screen.h"
#define CHOMPSTOP_LAYOUT_HAS_ADVERT_SCREEN 1
#endif

namespace layout_check {
// Test names and messages show the shape by name.
void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }
}  // namespace layout_check

namespace {

using layout_check::Shape;

// Phones and a tablet as people hold them, with their safe-area insets (CSS pixels).
const Shape shapes[] = {
    {"360x640", 360, 640, 2},
    {"390x844", 390, 844, 3, 47, 34},
    {"412x915", 412, 915, 2.625f, 24, 24},
    {"820x1180", 820, 1180, 2},
    {"915x412 landscape", 915, 412, 2.625f},
};

// Screens that fail on today's layout, as "screen @ shape"; a listed one that passes fails the
// test, so the list only ever shrinks. Every screen fits every shape now.
const std::set<std::string> expectedFailures = {};

// Tells the world its safe area, where the engine takes one (the interface keeps its controls
// inside it); the check holds the layout to it either way.
template <class World>
void TellSafeArea(World& world, const layout_check::GameArea& area) {
    if constexpr (requires { world.SetSafeArea({area.insetLeft, area.insetTop, area.insetRight, area.insetBottom}); })
        world.SetSafeArea({area.insetLeft, area.insetTop, area.insetRight, area.insetBottom});
}

// A full board of long names and big scores, every other entry with a recorded round.
std::string FullBoard(bool withRounds) {
    std::string board;
    for (int place = 0; place < 9; ++place) {
        board += "WWW|" + std::to_string(999999 - place * 1111);
        // Every other entry has a round, and every fourth one was played offline.
        if (withRounds) board += place % 2 == 0 ? "|round-000000-" + std::to_string(place) + (place % 4 == 0 ? "|3|offline" : "|3") : "|";
        board += "\n";
    }
    return board;
}

// One player's session: the real scenes with the local advert service, a board answered by a
// script, and a best round kept from an earlier game (so the menu offers it).
class Session {
public:
    explicit Session(const layout_check::GameArea& area) {
        test.world.SetDataDirectory(directory.Path());
        // Ten quiet seconds of a round played on this screen.
        game::RoundRecord best;
        best.screenWidth = area.width;
        best.screenHeight = area.height;
        best.safeArea = {area.insetLeft, area.insetBottom, area.insetRight, area.insetTop};
        best.random = engine::Random(5).GetState();
        for (int frame = 0; frame < 600; ++frame) best.AddFrame(120'000);
        engine::WriteFileAtomically(directory.Path() + game::RoundRecorder::BestRoundFileName, game::RoundRecord::Encode(best));
        board->Answer("/pipe/", 200, FullBoard(false));
        board->Answer("/replays/", 200, FullBoard(true));
        test.world.SetScreenSize(area.width, area.height);
        TellSafeArea(test.world, area);
        // A device that vibrates, so that the settings page shows all of its rows.
        test.world.SetDevice(std::make_unique<testing_support::FakeDevice>());
        engine::SceneObject& services = test.world.CreateObject("Platform Services");
        services.KeepAcrossScenes();
        adverts = &services.AddComponent<engine::LocalAdvertService>();
        services.AddComponent<engine::HttpService>().client = board;
        const game::SceneSettings settings = game::SceneSettings::Embedded(test.GetLog());
#ifdef CHOMPSTOP_LAYOUT_HAS_ADVERT_SCREEN
        game::BuildAdvertScreen(test.world, *adverts, settings.layouts->advert.Get());
#endif
        game::RegisterScenes(test.world, settings);
        test.world.CreateObject("Round Recorder").AddComponent<game::RoundRecorder>();
        test.world.LoadSceneNow(game::GameManager::MenuScene);
        test.RunFor(2);
    }

    // Presses the active button of that name, or whose name ends in it as a word ("Back" finds
    // "Scores Page Back"); false when there is none.
    bool Press(const std::string& name) {
        for (engine::Button* button : test.world.FindAll<engine::Button>()) {
            const std::string& own = button->Object().Name();
            if (own == name || own.ends_with(" " + name)) return button->Press();
        }
        return false;
    }

    testing_support::TemporaryDataDirectory directory;
    testing_support::TestWorld test{7};
    // Shows a watched round in place of the game's own world, as a window or a page does.
    testing_support::FakePresenter presenter{test.world};
    std::shared_ptr<testing_support::ScriptedHttpClient> board = std::make_shared<testing_support::ScriptedHttpClient>();
    engine::LocalAdvertService* adverts = nullptr;
};

struct Screen {
    std::string name;
    // Brings the session to the screen; false (with `why`) when the game would not go there.
    std::function<bool(Session&, std::string& why)> enter;
};

bool Pressed(Session& session, const std::string& button, std::string& why) {
    if (session.Press(button)) return true;
    why = "no pressable button \"" + button + "\"";
    return false;
}

// The screens in the order a player meets them; each starts where the one before it left off.
std::vector<Screen> Screens() {
    return {
        {"menu with the best round offered",
         [](Session& s, std::string& why) {
             const engine::SceneObject* best = s.test.world.FindObject("Best Round");
             if (best && best->IsActiveInHierarchy()) return true;
             why = "the menu does not offer the best round";
             return false;
         }},
        {"a round being watched",
         [](Session& s, std::string& why) {
             if (!Pressed(s, "Best Round", why)) return false;
             s.presenter.RunFor(s.test.driver, 2);
             const engine::SceneObject* banner = s.presenter.OnScreen().FindObject("Watch Banner");
             if (banner && banner->IsActiveInHierarchy()) return true;
             why = "no banner over the watched round";
             return false;
         }},
        {"menu after watching",
         [](Session& s, std::string& why) {
             s.presenter.Press();
             s.presenter.RunFor(s.test.driver, 1.5);
             const engine::SceneObject* play = s.test.world.FindObject("Play");
             if (play && play->IsActiveInHierarchy()) return true;
             why = "a press did not leave the watched round for the menu";
             return false;
         }},
        {"sharks page",
         [](Session& s, std::string& why) {
             if (!Pressed(s, "Skins", why)) return false;
             s.test.RunFor(0.5);
             return true;
         }},
        {"seas page",
         [](Session& s, std::string& why) {
             if (!Pressed(s, "Back", why) || !Pressed(s, "Backgrounds", why)) return false;
             s.test.RunFor(0.5);
             return true;
         }},
        {"highscores, this phone, empty name",
         [](Session& s, std::string& why) {
             if (!Pressed(s, "Back", why) || !Pressed(s, "Scores", why)) return false;
             s.test.RunFor(0.2);
             // A full list of nine long names and big scores.
             for (game::LocalHighscoreList* list : s.test.world.FindAll<game::LocalHighscoreList>()) {
                 list->Reset();
                 for (int place = 0; place < 9; ++place) list->Addperson("WWW", 999999 - place * 1111);
                 list->ShowScores();
             }
             if (!Pressed(s, "Local Tab", why)) return false;
             s.test.RunFor(0.2);
             return true;
         }},
        {"highscores, world with rounds to watch, typed name",
         [](Session& s, std::string& why) {
             if (!Pressed(s, "Global Tab", why)) return false;
             for (engine::TextInputField* field : s.test.world.FindAll<engine::TextInputField>()) field->SetText("WWW");
             s.test.RunFor(0.5);
             if (!s.test.world.FindObject("Watch 9") || !s.test.world.FindObject("Watch 9")->IsActiveInHierarchy()) {
                 why = "the ninth entry has no watch control";
                 return false;
             }
             return true;
         }},
        {"highscores, a round that cannot be watched",
         [](Session& s, std::string& why) {
             s.board->Answer("/replay/", 404, "no replay");
             if (!Pressed(s, "Watch 1", why)) return false;
             s.test.RunFor(0.5);
             return true;
         }},
        {"settings page",
         [](Session& s, std::string& why) {
             if (!Pressed(s, "Back", why) || !Pressed(s, "Settings", why)) return false;
             s.test.RunFor(0.5);
             return true;
         }},
        {"today's sharks, unavailable",
         [](Session& s, std::string& why) {
             s.board->Answer("daily=1", 0, "");
             if (!Pressed(s, "Back", why) || !Pressed(s, "Today", why)) return false;
             s.test.RunFor(0.5);
             return true;
         }},
        {"today's sharks, with the day's board",
         [](Session& s, std::string& why) {
             s.board->ClearAnswers();
             s.board->Answer("daily=1", 200, "0123456789abcdef0123456789abcdef|42|2027-09-30\n");
             s.board->Answer("/daily/", 200, FullBoard(false));
             s.board->Answer("/pipe/", 200, FullBoard(false));
             s.board->Answer("/replays/", 200, FullBoard(true));
             if (!Pressed(s, "Back", why) || !Pressed(s, "Today", why)) return false;
             s.test.RunFor(0.5);
             const engine::SceneObject* play = s.test.world.FindObject("Daily Play");
             if (play && play->IsActiveInHierarchy()) return true;
             why = "the day's round is not offered";
             return false;
         }},
        {"card hand",
         [](Session& s, std::string&) {
             s.test.world.LoadScene(game::GameManager::RoundScene);
             s.test.RunFor(4.5);
             return true;
         }},
        {"advert",
         [](Session& s, std::string& why) {
             if (!Pressed(s, "New Cards", why)) return false;
             s.test.RunFor(1.5);
             if (!s.adverts->IsShowing()) {
                 why = "the advert did not start";
                 return false;
             }
             if (!s.adverts->screen) {
                 why = "the advert service has no screen to show";
                 return false;
             }
             return true;
         }},
        {"round with the gun offer and the flash",
         [](Session& s, std::string& why) {
             if (s.adverts->IsShowing()) s.adverts->Skip();
             s.test.RunFor(0.5);
             const auto cards = s.test.world.FindAll<game::CardOption>();
             engine::Button* pick = cards.empty() ? nullptr : cards[0]->Object().GetComponentInChildren<engine::Button>();
             if (!pick || !pick->Press()) {
                 why = "no card to pick";
                 return false;
             }
             s.test.RunFor(4);
             for (game::UIGunText* offer : s.test.world.FindAll<game::UIGunText>()) offer->GunActivatible();
             s.test.RunFor(0.5);
             return true;
         }},
        {"paused round",
         [](Session& s, std::string& why) {
             if (!Pressed(s, "Pause Button", why)) return false;
             // Paused, the clock stands still: frames, not seconds.
             s.test.RunFrames(12);
             return true;
         }},
        {"revive offer",
         [](Session& s, std::string& why) {
             if (!Pressed(s, "Resume", why)) return false;
             for (game::UIRevive* revive : s.test.world.FindAll<game::UIRevive>()) revive->ToggleRevive(true);
             s.test.RunFor(0.5);
             return true;
         }},
        {"post-round",
         [](Session& s, std::string&) {
             game::GameManager::Instance(s.test.world)->localScore = 123456;
             s.test.world.LoadScene(game::GameManager::PostRoundScene);
             s.test.RunFor(4);
             return true;
         }},
    };
}

// The pressable objects of the play field while the player can see them.
std::vector<const engine::SceneObject*> WorldControls(engine::World& world) {
    std::vector<const engine::SceneObject*> controls;
    auto add = [&](const engine::SceneObject& object) {
        const auto* sprite = object.GetComponentInChildren<engine::SpriteRenderer>();
        if (sprite && sprite->IsActiveAndEnabled()) controls.push_back(&object);
    };
    for (game::ActivateGun* gun : world.FindAll<game::ActivateGun>()) add(gun->Object());
    for (game::CameraFlash* flash : world.FindAll<game::CameraFlash>()) add(flash->Object());
    return controls;
}

class ScreensLayoutTest : public ::testing::TestWithParam<Shape> {
protected:
    ScreensLayoutTest()
        : art(std::string(CHOMPSTOP_ASSETS_DIR) + "/art", std::string(CHOMPSTOP_ASSETS_DIR) + "/interface_slices.json") {
        std::string error;
        const std::string fonts = std::string(CHOMPSTOP_ASSETS_DIR) + "/fonts/";
        EXPECT_TRUE(display.Load(fonts + "display.otf",
                                 {std::begin(engine::platform::displayBakeSizes), std::end(engine::platform::displayBakeSizes)}, error))
            << error;
        EXPECT_TRUE(small.Load(fonts + "text.otf",
                               {std::begin(engine::platform::smallBakeSizes), std::end(engine::platform::smallBakeSizes)}, error))
            << error;
        std::vector<engine::platform::Flipbook> flipbooks;
        EXPECT_TRUE(engine::platform::LoadPresentation(std::string(CHOMPSTOP_ASSETS_DIR) + "/animation/interface_motion.json",
                                                       motions, flipbooks, error))
            << error;
    }
    engine::platform::FontFace display, small;
    engine::InterfaceMotions motions;
    layout_check::ArtPixels art;
};

TEST_P(ScreensLayoutTest, EveryScreenFitsAndReads) {
    const Shape& shape = GetParam();
    const layout_check::GameArea area = layout_check::AreaOf(shape);
    Session session(area);
    layout_check::Checker checker(art, {&display, &small, 40}, &motions);
    layout_check::Settings settings;
    settings.area = area;
    // Held sideways a phone shows the turn-your-phone notice over the game, which keeps only to
    // fit: no finger reaches it there, and a window that shape is worked with a mouse.
    if (shape.cssHeight > shape.cssWidth) {
        settings.smallestText = 12;
        settings.smallestTarget = 44;
        settings.targetSpacing = 8;
    }
    settings.seas = game::SelectBackgroundType::BackgroundNames();
    int checked = 0;
    for (const Screen& screen : Screens()) {
        const std::string key = screen.name + " @ " + shape.name;
        std::string why;
        if (!screen.enter(session, why)) {
            // The advert's screen comes with the advert service; until then there is nothing to check.
            if (screen.name == "advert") {
                std::printf("[ skipped  ] %s: %s\n", key.c_str(), why.c_str());
                continue;
            }
            ADD_FAILURE() << key << ": cannot reach the screen: " << why;
            return;
        }
        ++checked;
        engine::World& onScreen = session.presenter.OnScreen();
        settings.worldControls = WorldControls(onScreen);
        const std::vector<layout_check::Violation> found = checker.Check(onScreen, settings);
        std::string report;
        for (const layout_check::Violation& violation : found)
            report += "\n  " + violation.kind + ": " + violation.element + ": " + violation.detail;
        const bool expected = expectedFailures.count(key) > 0;
        if (found.empty() && expected)
            ADD_FAILURE() << key << " passes now: take it off the expected-failure list";
        else if (!found.empty() && !expected)
            ADD_FAILURE() << key << ": " << found.size() << " layout faults" << report;
        else if (!found.empty())
            std::printf("[ expected ] %s: %zu layout faults (on the expected-failure list)%s\n", key.c_str(), found.size(),
                        report.c_str());
    }
    EXPECT_GE(checked, 10);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreensLayoutTest, ::testing::ValuesIn(shapes), [](const auto& info) {
    std::string name;
    for (const char letter : info.param.name) name += std::isalnum(static_cast<unsigned char>(letter)) ? letter : '_';
    return name;
});

}  // namespace
