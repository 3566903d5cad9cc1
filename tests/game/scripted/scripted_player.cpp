#include "game/scripted/scripted_player.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/adverts/local_advert_service.h"
#include "engine/core/world.h"
#include "engine/http/http_service.h"
#include "engine/rendering/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_input_field.h"
#include "engine/ui/interface_input.h"
#include "engine/ui/interface_motion_file.h"
#include "engine/ui/interface_order.h"
#include "game/cards/card_option.h"
#include "game/flow/game_manager.h"
#include "game/replay/round_recorder.h"
#include "game/scenes/round_world.h"
#include "game/scenes/scene_settings.h"
#include "game/scenes/scenes.h"
#include "game/sharks/pool.h"
#include "game/sharks/shark.h"
#include "support/fake_device.h"

namespace scripted {

double FrameClock::Next() {
    if (pace_ == Pace::Steady) return steady;
    // A late callback is followed at once by the one that waited behind it.
    if (pairDue_) {
        pairDue_ = false;
        return 0.001;
    }
    const float draw = random_.Value();
    if (draw < 0.08f) {
        pairDue_ = true;
        return steady * 2 - 0.001;
    }
    if (draw < 0.16f) return steady + random_.Range(0.005f, 0.08f);
    if (draw < 0.18f) return random_.Range(0.3f, 3.0f);
    return steady;
}

ScriptedPlayer::ScriptedPlayer(std::uint64_t seed, int width, int height) : test(seed), width_(width), height_(height), clock_(seed) {
    engine::World& world = test.world;
    world.SetScreenSize(width_, height_);
    world.SetSafeArea({.left = 0, .top = 120, .right = 0, .bottom = 60});
    world.SetDataDirectory(directory.Path());
    world.SetDevice(std::make_unique<testing_support::FakeDevice>());
    game::SceneSettings settings = game::SceneSettings::Embedded(test.GetLog());
    settings.leaderboard = game::LeaderboardSettings{"http://board.test/lb/", std::string(44, 'w'), std::string(24, 'a')};
    // The interface's motions, as every build gives them: a closed card panel has faded away.
    std::string error;
    if (!engine::LoadInterfaceMotions(std::string(CHOMPSTOP_SOURCE_DIRECTORY) + "/assets/animation/interface_motion.json",
                                      motions_, error))
        ADD_FAILURE() << "the interface's motions: " << error;
    game::RoundWorldServices services = game::AddRoundWorldServices(world, settings, &motions_);
    services.http.client = board;
    adverts = &services.adverts;
    game::RegisterScenes(world, settings);
    world.CreateObject("Round Recorder").AddComponent<game::RoundRecorder>();
    AnswerBoard();
    world.LoadSceneNow(game::GameManager::MenuScene);
    Play(1);
}

void ScriptedPlayer::AnswerBoard() {
    board->ClearAnswers();
    board->Answer("/pipe/", 200, "AAA|500\nBBB|400\n");
    board->Answer("/replays/", 200, "AAA|500|\nBBB|400|\n");
}

void ScriptedPlayer::Frame() {
    // The page steps nothing while it holds the game; time passes outside the world.
    if (held_) return;
    lastFrame_ = clock_.Next();
    if (!presenter.StepShown()) test.world.RunFrame(lastFrame_);
}

void ScriptedPlayer::Play(double seconds) {
    PlayUntil([] { return false; }, seconds);
}

namespace {

// Whether an element takes a press that lands on it, as the interface input judges it: a control
// that works, or an image that can be seen.
bool CatchesPress(const engine::InterfaceElement& element) {
    if (!element.catchesPresses || element.opacity <= 0) return false;
    if (element.button && element.button->IsActiveAndEnabled()) return true;
    if (element.inputField && element.inputField->IsActiveAndEnabled()) return true;
    return element.image && element.image->IsActiveAndEnabled() && element.image->color.a * element.opacity > 0;
}

}  // namespace

std::optional<engine::ScreenRect> ScriptedPlayer::PlaceOfElement(const engine::SceneObject& object) {
    engine::World& world = presenter.OnScreen();
    const engine::InterfaceInput* input = world.FindFirst<engine::InterfaceInput>();
    engine::InterfaceOrder order;
    order.Collect(world, input ? input->motions : nullptr);
    const engine::ScreenRect screen{0, 0, static_cast<float>(world.ScreenWidth()), static_cast<float>(world.ScreenHeight())};
    const auto& elements = order.Elements();
    for (std::size_t index = 0; index < elements.size(); ++index) {
        const engine::InterfaceElement& element = elements[index];
        if (element.object != &object) continue;
        engine::ScreenRect rect = element.rect.Intersection(screen);
        if (element.clip) rect = rect.Intersection(*element.clip);
        if (rect.Empty() || element.opacity <= 0) return std::nullopt;
        // A player cannot reach what a picture drawn over it hides (an advert over the round):
        // the middle, where the tap lands, must not be under anything that takes presses, other
        // than the control's own children.
        const float x = rect.x + rect.width / 2, y = rect.y + rect.height / 2;
        for (std::size_t above = index + 1; above < elements.size(); ++above) {
            const engine::InterfaceElement& over = elements[above];
            bool inside = false;
            for (int parent = over.parent; parent >= 0 && !inside; parent = elements[static_cast<std::size_t>(parent)].parent)
                inside = static_cast<std::size_t>(parent) == index;
            const bool covers = over.rect.Contains(x, y) && (!over.clip || over.clip->Contains(x, y));
            if (!inside && covers && CatchesPress(over)) return std::nullopt;
        }
        return rect;
    }
    return std::nullopt;
}

std::optional<engine::ScreenRect> ScriptedPlayer::PlaceOf(const engine::Button& button) { return PlaceOfElement(button.Object()); }

std::optional<engine::ScreenRect> ScriptedPlayer::PlaceOf(std::string_view name) {
    engine::World& world = presenter.OnScreen();
    const engine::SceneObject* object = world.FindObject(name);
    if (!object || !object->IsActiveInHierarchy()) return std::nullopt;
    if (object->GetComponent<engine::RectTransform>()) return PlaceOfElement(*object);
    // A button of the play field: where the camera shows it, as big as its slot.
    const engine::Camera* camera = world.MainCamera();
    if (!camera) return std::nullopt;
    const engine::Vector3 middle = camera->WorldToScreenPoint(object->Position());
    if (middle.x < 0 || middle.y < 0 || middle.x > world.ScreenWidth() || middle.y > world.ScreenHeight()) return std::nullopt;
    return engine::ScreenRect{middle.x - 1, middle.y - 1, 2, 2};
}

bool ScriptedPlayer::Tap(std::string_view name) {
    const std::optional<engine::ScreenRect> place = PlaceOf(name);
    if (!place) return false;
    TapAt({place->x + place->width / 2, place->y + place->height / 2, 0});
    return true;
}

void ScriptedPlayer::TapAt(engine::Vector3 screen) {
    if (presenter.Showing()) {
        presenter.Press();
        Frame();
        return;
    }
    test.world.Input().MoveTo(screen.x, screen.y);
    test.world.Input().QueuePress(screen.x, screen.y);
    Frame();
}

void ScriptedPlayer::TapTwoFingers(engine::Vector3 first, engine::Vector3 second) {
    if (presenter.Showing()) {
        presenter.Press();
        Frame();
        return;
    }
    test.world.Input().MoveTo(first.x, first.y);
    test.world.Input().QueuePress(first.x, first.y);
    test.world.Input().QueuePress(second.x, second.y);
    Frame();
}

std::vector<engine::Vector3> ScriptedPlayer::SharksOnScreen() {
    std::vector<engine::Vector3> found;
    engine::World& world = presenter.OnScreen();
    const engine::Camera* camera = world.MainCamera();
    if (!camera) return found;
    // Not where a control stands over the water: a tap there is the control's.
    std::vector<engine::ScreenRect> controls;
    for (const char* name : {"Pause Button", "Gun Button", "Camera Flash"})
        if (const std::optional<engine::ScreenRect> place = PlaceOf(name)) controls.push_back(*place);
    const float margin = 160;
    world.ForEachFound<game::Shark>([&](game::Shark& shark) {
        const engine::Vector3 point = camera->WorldToScreenPoint(shark.Object().Position());
        if (point.x < 20 || point.y < 20 || point.x > world.ScreenWidth() - 20 || point.y > world.ScreenHeight() - 20) return;
        for (const engine::ScreenRect& control : controls)
            if (point.x > control.x - margin && point.x < control.x + control.width + margin && point.y > control.y - margin &&
                point.y < control.y + control.height + margin)
                return;
        found.push_back(point);
    });
    return found;
}

bool ScriptedPlayer::PunchSharks(int spree, double seconds) {
    const game::GameManager& manager = *game::GameManager::Instance(test.world);
    return PlayUntil(
        [&] {
            if (manager.hitSpree >= spree) return true;
            if (manager.Frozen || !manager.GameStarted()) return false;
            const std::vector<engine::Vector3> sharks = SharksOnScreen();
            if (!sharks.empty()) TapAt(sharks.front());
            return manager.hitSpree >= spree;
        },
        seconds);
}

void ScriptedPlayer::PressKey(Key key) {
    engine::World& world = test.world;
    switch (key) {
        case Key::Pause:
            // P or Escape, between frames, as both platforms toggle the world's pause (or hold
            // a shown world's frames).
            if (presenter.Showing()) {
                presenter.ToggleHold();
            } else {
                world.SetPaused(!world.Paused());
            }
            break;
        case Key::PressFocused:
            // Space or Enter: a tap where the focused button is, at the next step, as the
            // platforms queue it; on a shown world, its press.
            if (presenter.Showing()) {
                presenter.Press();
            } else if (auto* input = world.FindFirst<engine::InterfaceInput>()) {
                const engine::Vector3 pointer = world.Input().Position();
                if (const std::optional<engine::Vector3> point = input->FocusedButtonPoint(pointer.x, pointer.y))
                    world.Input().QueuePress(point->x, point->y);
            }
            break;
    }
    Frame();
}

void ScriptedPlayer::UpdateHold() {
    const bool held = hidden_ || turned_ || contextLost_;
    if (held == held_) return;
    held_ = held;
    // A round held from outside comes back on its resume screen, as the page reports it.
    if (held) test.world.PauseFromOutside();
    else clock_.Restart();
}

void ScriptedPlayer::HidePage() {
    hidden_ = true;
    UpdateHold();
}

void ScriptedPlayer::ShowPage() {
    hidden_ = false;
    UpdateHold();
}

// Held sideways the page shows the game in a 3 : 4 strip and asks for the phone upright.
void ScriptedPlayer::TurnPhone() {
    turned_ = true;
    test.world.SetScreenSize(width_ * 3 / 4, width_);
    UpdateHold();
}

void ScriptedPlayer::TurnBack() {
    turned_ = false;
    test.world.SetScreenSize(width_, height_);
    UpdateHold();
}

void ScriptedPlayer::LoseContext() {
    contextLost_ = true;
    UpdateHold();
}

void ScriptedPlayer::RestoreContext() {
    contextLost_ = false;
    // Taps on a blank page are not the player's to keep.
    test.world.Input().DropQueued();
    UpdateHold();
}

void ScriptedPlayer::NetworkDown() {
    board->ClearAnswers();
    board->Answer("", 0, "");
}

void ScriptedPlayer::NetworkUp() { AnswerBoard(); }

bool ScriptedPlayer::StartRound() {
    if (!Tap("Play")) return false;
    engine::Button* card = nullptr;
    const bool dealt = PlayUntil(
        [&] {
            for (game::CardOption* option : test.world.FindAll<game::CardOption>())
                if (auto* button = option->Object().GetComponentInChildren<engine::Button>(); button && button->AcceptsPresses() && PlaceOf(*button))
                    card = button;
            return card != nullptr;
        },
        10);
    if (!dealt) return false;
    // A moment to read the card, as a player takes.
    Play(0.5);
    if (!PlaceOf(*card)) return false;
    const engine::ScreenRect place = *PlaceOf(*card);
    TapAt({place.x + place.width / 2, place.y + place.height / 2, 0});
    return PlayUntil([this] { return game::GameManager::Instance(test.world)->GameStarted(); }, 8);
}

bool ScriptedPlayer::Shows(std::string_view name) {
    const engine::SceneObject* object = presenter.OnScreen().FindObject(name);
    return object && object->IsActiveInHierarchy();
}

}  // namespace scripted
