#include <array>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout.h"
#include "engine/storage/preferences.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text_input_field.h"
#include "game/attacks/powerup_manager.h"
#include "game/effects/audio_manager.h"
#include "game/effects/fade_panel.h"
#include "game/menus/ui_load_scene.h"
#include "game/menus/ui_menu_sharks.h"
#include "game/menus/ui_set_active_thing.h"
#include "game/flow/game_manager.h"
#include "game/highscores/global_highscores.h"
#include "game/highscores/input_field_letter_max.h"
#include "game/highscores/local_highscore_list.h"
#include "game/highscores/player_name.h"
#include "game/highscores/ui_score_board_mode.h"
#include "game/menus/select_background_type.h"
#include "game/menus/select_shark_type.h"
#include "game/progression/ui_set_level_display.h"
#include "game/scenes/scenes.h"
#include "game/scenes/ui_factory.h"

namespace game {
namespace {

// The three long-lived singletons. Each keeps its object across scene changes, and the copies made
// when the menu is entered again remove themselves.
void Singletons(engine::World& world, const SceneSettings& settings) {
    world.CreateObject("Game Manager").AddComponent<GameManager>();
    auto& audio = world.CreateObject("Audio Manager").AddComponent<AudioManager>();
    audio.doubleSFX = settings.sounds->Event(SoundBank::QuickKill);
    audio.clickSound = settings.sounds->Event(SoundBank::Click);
    world.CreateObject("Powerup Manager").AddComponent<PowerupManager>();
}

// A button that fades the screen out and then loads a scene.
engine::Button& SceneButton(engine::World& world, engine::SceneObject* parent, std::string name,
                            const scene_ui::Placement& placement, std::string sprite, std::string caption, int scene,
                            const SceneSettings& settings, float fontSize = 64) {
    engine::Button& button = scene_ui::PressButton(world, parent, std::move(name), placement, std::move(sprite),
                                                   std::move(caption), fontSize);
    auto& load = button.Object().AddComponent<UILoadScene>();
    load.sceneToLoadIndex = scene;
    load.simpleAudioEvent = settings.sounds->Event(SoundBank::SceneChange);
    return button;
}

// Sharks that cross the menu behind the buttons, for the look of it.
void MenuSharks(engine::World& world, engine::SceneObject& canvas) {
    engine::SceneObject& swimmer = world.CreateTemplate("Menu Shark");
    auto& rect = swimmer.AddComponent<engine::RectTransform>();
    rect.sizeDelta = {280, 140};
    swimmer.AddComponent<engine::Image>().sprite = "shark/OGShark";
    engine::SceneObject& layer = scene_ui::Rect(world, &canvas, "Menu Sharks", scene_ui::FullScreen());
    auto& sharks = layer.AddComponent<UIMenuSharks>();
    sharks.shark = &swimmer;
    sharks.spawnRate = 0.4f;
    sharks.sharkSpeed = 3;
}

// A full-screen page with a title and a back button, hidden until its menu button opens it.
engine::SceneObject& Page(engine::World& world, engine::SceneObject& canvas, std::string name, std::string title,
                          engine::SceneObject& home) {
    engine::Image& page = scene_ui::Picture(world, &canvas, std::move(name), scene_ui::FullScreen(), "", scene_ui::Sea);
    scene_ui::Text(world, &page.Object(), "Title", scene_ui::At(0.5f, 1, 0, -180, 1000, 150), std::move(title), 110);
    engine::Button& back = scene_ui::PressButton(world, &page.Object(), "Back", scene_ui::At(0.5f, 0, 0, 150, 420, 150),
                                                 "ui/button", "Back");
    back.OnClick.Subscribe([pageHandle = engine::Handle<engine::SceneObject>(page.Object()),
                            homeHandle = engine::Handle<engine::SceneObject>(home)] {
        if (engine::SceneObject* shown = pageHandle.Get()) shown->SetActive(false);
        if (engine::SceneObject* menu = homeHandle.Get()) menu->SetActive(true);
    });
    page.Object().SetActive(false);
    return page.Object();
}

void OpensPage(engine::Button& button, engine::SceneObject& page, engine::SceneObject& home) {
    button.OnClick.Subscribe([pageHandle = engine::Handle<engine::SceneObject>(page),
                              homeHandle = engine::Handle<engine::SceneObject>(home)] {
        if (engine::SceneObject* menu = homeHandle.Get()) menu->SetActive(false);
        if (engine::SceneObject* shown = pageHandle.Get()) shown->SetActive(true);
    });
}

// Selection panels in a grid: each panel holds its picture, its lock and its marker as children
// 0, 1 and 2, and presses call `select` with its index.
template <class Selector>
engine::SceneObject& SelectionGrid(engine::World& world, engine::SceneObject& page, const std::vector<std::string>& pictures,
                                   Selector& selector, void (Selector::*select)(int), engine::Vector2 cell, int columns) {
    engine::SceneObject& grid = scene_ui::Rect(world, &page, "Panels", scene_ui::At(0.5f, 0.5f, 0, -150, 1000, 900));
    auto& layout = grid.AddComponent<engine::GridLayout>();
    layout.cellSize = cell;
    layout.spacing = {30, 30};
    layout.columns = columns;
    for (std::size_t index = 0; index < pictures.size(); ++index) {
        engine::SceneObject& panel = scene_ui::Rect(world, &grid, "Panel " + std::to_string(index), scene_ui::At(0, 1, 0, 0, cell.x, cell.y));
        scene_ui::Picture(world, &panel, "Picture", scene_ui::FullScreen(), pictures[index]);
        scene_ui::Picture(world, &panel, "Lock", scene_ui::At(0.5f, 0.5f, 0, 0, 120, 120), "ui/lock");
        scene_ui::Picture(world, &panel, "Marker", scene_ui::At(1, 1, -40, -40, 90, 90), "ui/marker").Object().SetActive(false);
        auto& button = panel.AddComponent<engine::Button>();
        const int chosen = static_cast<int>(index);
        button.OnClick.Subscribe([handle = engine::Handle<Selector>(selector), select, chosen] {
            if (Selector* target = handle.Get()) (target->*select)(chosen);
        });
    }
    layout.Arrange();
    return grid;
}

// The sliding skin selector above the grid: one skin in view at a time, arrows either side.
void Carousel(engine::World& world, engine::SceneObject& page) {
    engine::SceneObject& window = scene_ui::Rect(world, &page, "Carousel", scene_ui::At(0.5f, 0.5f, 0, 560, 400, 200));
    // The strip of panels is wider than the window; only what slides through the window shows.
    window.AddComponent<engine::RectMask>();
    auto& carousel = window.AddComponent<UISetActiveThing>();
    // The same unlock levels as the skin grid below it.
    carousel.LevelIntervalToUnlockTheThing___Yes = SelectSharkType::DefaultUnlockInterval;
    for (std::size_t index = 0; index < carousel.ThingNames.size() && index < UISetActiveThing::MaxPanels; ++index) {
        engine::Image& panel = scene_ui::Picture(world, &window, "Thing " + std::to_string(index),
                                                 scene_ui::At(0.5f, 0.5f, 0, 0, 400, 200), "ui/panel");
        scene_ui::Picture(world, &panel.Object(), "Shark", scene_ui::FullScreen(), "shark/" + carousel.ThingNames[index]);
        carousel.ThingPanels[index] = panel.Object().GetComponent<engine::RectTransform>();
        carousel.Locks[index] = &scene_ui::Picture(world, &panel.Object(), "Lock", scene_ui::At(0.5f, 0.5f, 0, 0, 100, 100), "ui/lock");
    }
    engine::Button& left = scene_ui::PressButton(world, &page, "Carousel Left", scene_ui::At(0.5f, 0.5f, -330, 560, 150, 150),
                                                 "ui/button", "<", 90);
    left.OnClick.Subscribe(carousel, &UISetActiveThing::GoLeft, "UISetActiveThing.GoLeft");
    engine::Button& right = scene_ui::PressButton(world, &page, "Carousel Right", scene_ui::At(0.5f, 0.5f, 330, 560, 150, 150),
                                                  "ui/button", ">", 90);
    right.OnClick.Subscribe(carousel, &UISetActiveThing::GoRight, "UISetActiveThing.GoRight");
    engine::Button& choose = scene_ui::PressButton(world, &page, "Carousel Select", scene_ui::At(0.5f, 0.5f, 0, 400, 300, 100),
                                                   "ui/button", "Choose", 52);
    choose.OnClick.Subscribe(carousel, &UISetActiveThing::SelectThing, "UISetActiveThing.SelectThing");
}

void SkinPage(engine::World& world, engine::SceneObject& page) {
    auto& selector = page.AddComponent<SelectSharkType>();
    std::vector<std::string> pictures;
    for (const char* skin : SelectSharkType::SharkNames) pictures.push_back(std::string("shark/") + skin);
    selector.sharkPanelsParent = &SelectionGrid(world, page, pictures, selector, &SelectSharkType::SelectShark, {400, 200}, 2);
    Carousel(world, page);
}

void BackgroundPage(engine::World& world, engine::SceneObject& page) {
    auto& selector = page.AddComponent<SelectBackgroundType>();
    std::vector<std::string> pictures(SelectBackgroundType::BackgroundNames.begin(), SelectBackgroundType::BackgroundNames.end());
    selector.backgroundPanelsParent =
        &SelectionGrid(world, page, pictures, selector, &SelectBackgroundType::SelectBackground, {300, 533}, 2);
}

void ScoresPage(engine::World& world, engine::SceneObject& page, const SceneSettings& settings) {
    auto& leaderboard = page.AddComponent<GlobalHighscores>();
    if (settings.leaderboard) leaderboard.ApplySettings(*settings.leaderboard);
    engine::Label& names = scene_ui::Text(world, &page, "Names", scene_ui::At(0.5f, 0.5f, -200, 0, 420, 900), "", 60,
                                          scene_ui::Cream, engine::TextAlignment::Left);
    engine::Label& scores = scene_ui::Text(world, &page, "Scores", scene_ui::At(0.5f, 0.5f, 220, 0, 340, 900), "", 60,
                                           scene_ui::Sun, engine::TextAlignment::Right);
    auto& local = page.AddComponent<LocalHighscoreList>();
    local.HighName = &names;
    local.HighScore = &scores;
    auto& mode = page.AddComponent<UIScoreBoardMode>();
    mode.names = &names;
    mode.scores = &scores;
    engine::Button& localTab = scene_ui::PressButton(world, &page, "Local Tab", scene_ui::At(0.5f, 1, -230, -380, 420, 130),
                                                     "ui/button", "", 56);
    mode.localImage = localTab.Object().GetComponent<engine::Image>();
    mode.localText = &scene_ui::Text(world, &localTab.Object(), "Caption", scene_ui::FullScreen(), "This phone", 52, scene_ui::Ink);
    localTab.OnClick.Subscribe(mode, &UIScoreBoardMode::SetLocal, "UIScoreBoardMode.SetLocal");
    engine::Button& globalTab = scene_ui::PressButton(world, &page, "Global Tab", scene_ui::At(0.5f, 1, 230, -380, 420, 130),
                                                      "ui/button", "", 56);
    mode.globalImage = globalTab.Object().GetComponent<engine::Image>();
    mode.globalText = &scene_ui::Text(world, &globalTab.Object(), "Caption", scene_ui::FullScreen(), "World", 52, scene_ui::Ink);
    globalTab.OnClick.Subscribe(mode, &UIScoreBoardMode::SetGlobal, "UIScoreBoardMode.SetGlobal");

    engine::SceneObject& nameObject = scene_ui::Rect(world, &page, "Player Name", scene_ui::At(0.5f, 0, 0, 360, 520, 130));
    nameObject.AddComponent<engine::Image>().sprite = "ui/field";
    auto& field = nameObject.AddComponent<engine::TextInputField>();
    field.placeholder = "Your name";
    field.SetText(world.Prefs().GetString("PlayerName"));
    nameObject.AddComponent<InputFieldLetterMax>();
    nameObject.AddComponent<PlayerName>();
    scene_ui::Text(world, &nameObject, "Text", scene_ui::FullScreen(), "", 64, scene_ui::Ink);
}

void LevelDisplay(engine::World& world, engine::SceneObject& home) {
    engine::Image& badge = scene_ui::Picture(world, &home, "Level Badge", scene_ui::At(0.5f, 0, 0, 340, 260, 260), "ui/level_badge");
    auto& display = badge.Object().AddComponent<UISetLevelDisplay>();
    display.levelText = &scene_ui::Text(world, &badge.Object(), "Level", scene_ui::FullScreen(), "0", 110, scene_ui::Ink);
    display.levelRankText = &scene_ui::Text(world, &home, "Rank", scene_ui::At(0.5f, 0, 0, 170, 800, 90), "", 64);
    display.levelFlashFill = &scene_ui::Picture(world, &home, "Level Progress", scene_ui::At(0.5f, 0, 0, 110, 700, 30), "",
                                                scene_ui::Sun);
}

}  // namespace

void BuildMenuScene(engine::World& world, const SceneSettings& settings) {
    Singletons(world, settings);
    scene_parts::MainCamera(world);
    scene_parts::Background(world);
    engine::SceneObject& canvas = scene_parts::Canvas(world);

    MenuSharks(world, canvas);
    engine::SceneObject& home = scene_ui::Rect(world, &canvas, "Home", scene_ui::FullScreen());
    scene_ui::Picture(world, &home, "Logo", scene_ui::At(0.5f, 1, 0, -420, 860, 520), "ui/logo");
    SceneButton(world, &home, "Play", scene_ui::At(0.5f, 0.5f, 0, 60, 560, 260), "ui/button_play", "", GameManager::RoundScene,
                settings);
    engine::Button& skins = scene_ui::PressButton(world, &home, "Skins", scene_ui::At(0.5f, 0.5f, -250, -220, 440, 150),
                                                  "ui/button", "Sharks");
    engine::Button& backgrounds = scene_ui::PressButton(world, &home, "Backgrounds",
                                                        scene_ui::At(0.5f, 0.5f, 250, -220, 440, 150), "ui/button", "Seas");
    engine::Button& scores = scene_ui::PressButton(world, &home, "Scores", scene_ui::At(0.5f, 0.5f, 0, -400, 440, 150),
                                                   "ui/button", "Scores");
    LevelDisplay(world, home);

    engine::SceneObject& skinPage = Page(world, canvas, "Skin Page", "Sharks", home);
    SkinPage(world, skinPage);
    OpensPage(skins, skinPage, home);
    engine::SceneObject& backgroundPage = Page(world, canvas, "Background Page", "Seas", home);
    BackgroundPage(world, backgroundPage);
    OpensPage(backgrounds, backgroundPage, home);
    engine::SceneObject& scoresPage = Page(world, canvas, "Scores Page", "Highscores", home);
    ScoresPage(world, scoresPage, settings);
    OpensPage(scores, scoresPage, home);

    scene_parts::FadePanelOver(world, canvas);
}

}  // namespace game
