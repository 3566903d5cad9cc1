#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout.h"
#include "engine/storage/preferences.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_input_field.h"
#include "game/attacks/powerup_manager.h"
#include "game/effects/audio_manager.h"
#include "game/effects/fade_panel.h"
#include "game/menus/ui_daily_page.h"
#include "game/menus/ui_load_scene.h"
#include "game/menus/ui_menu_sharks.h"
#include "game/menus/ui_set_active_thing.h"
#include "game/menus/ui_settings_page.h"
#include "game/flow/game_manager.h"
#include "game/highscores/global_highscores.h"
#include "game/highscores/input_field_letter_max.h"
#include "game/highscores/local_highscore_list.h"
#include "game/highscores/player_name.h"
#include "game/highscores/board_replays.h"
#include "game/highscores/ui_board_watch.h"
#include "game/highscores/ui_score_board_mode.h"
#include "game/menus/ui_watch_notice.h"
#include "game/replay/round_watch.h"
#include "game/menus/select_background_type.h"
#include "game/menus/select_shark_type.h"
#include "game/progression/ui_set_level_display.h"
#include "game/scenes/scene_layout.h"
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
    // Created after the program's RoundRecorder, whose end of a round it follows.
    auto& watch = world.CreateObject("Round Watch").AddComponent<RoundWatch>();
    watch.leaderboard = settings.leaderboard;
    watch.layouts = settings.layouts;
    watch.leaveSound = settings.sounds->Event(SoundBank::SceneChange);
}

// Makes a button fade the screen out and then load a scene.
void LoadsScene(engine::Button& button, int scene, const SceneSettings& settings) {
    // Nothing is subscribed to the button here; the component sits on the button's own object and
    // is given only the target scene and the sound.
    auto& load = button.Object().AddComponent<UILoadScene>();
    load.sceneToLoadIndex = scene;
    load.simpleAudioEvent = settings.sounds->Event(SoundBank::SceneChange);
}

// Sharks that cross the menu behind the buttons, for the look of it. Their layer is built before
// the menu's elements, so that it is drawn under them.
void MenuSharks(engine::World& world, const SceneLayout& data, engine::SceneObject& canvas) {
    engine::SceneObject& swimmer = data.BuildPrototypeTemplate("Menu Shark", world, "Menu Shark").Object("Menu Shark");
    engine::SceneObject& layer = data.BuildPrototype("Menu Sharks", world, &canvas, "Menu Sharks").Object("Menu Sharks");
    auto& sharks = layer.AddComponent<UIMenuSharks>();
    sharks.shark = &swimmer;
    sharks.spawnRate = data.Number("menuSharkSpawnRate");
    sharks.sharkSpeed = data.Number("menuSharkSpeed");
}

// Pressing `button` swaps two views. Both objects are captured as handles and looked up at the
// press, so either may be gone by then and the other is still switched.
void Shows(engine::Button& button, engine::SceneObject& shown, engine::SceneObject& hidden) {
    button.OnClick.Subscribe([shownHandle = engine::Handle<engine::SceneObject>(shown),
                              hiddenHandle = engine::Handle<engine::SceneObject>(hidden)] {
        // The old view is switched off before the new one is switched on, so the two are not
        // active together during the swap.
        if (engine::SceneObject* leaving = hiddenHandle.Get()) leaving->SetActive(false);
        if (engine::SceneObject* coming = shownHandle.Get()) coming->SetActive(true);
    });
}

// A page opens from its menu button and goes back to the menu from its own back button.
void PageWiring(const LayoutObjects& layout, const std::string& button, const std::string& page) {
    // The back button's name is built from the page's: "Skin Page" needs a button named "Skin Page
    // Back" in the layout. Opening and closing are the same swap with the two objects exchanged.
    engine::SceneObject& home = layout.Object("Home");
    engine::SceneObject& shown = layout.Object(page);
    Shows(layout.Get<engine::Button>(button), shown, home);
    Shows(layout.Get<engine::Button>(page + " Back"), home, shown);
}

// Selection panels in a grid: each panel holds its picture, its lock and its marker as children
// 0, 1 and 2, and presses call `select` with its index.
template <class Selector>
void SelectionPanels(engine::World& world, const SceneLayout& data, engine::SceneObject& grid,
                     const std::vector<std::string>& pictures, Selector& selector, void (Selector::*select)(int)) {
    for (std::size_t index = 0; index < pictures.size(); ++index) {
        const LayoutObjects panel = data.BuildPrototype("Selection Panel", world, &grid, "Panel " + std::to_string(index));
        panel.Get<engine::Image>("Picture").sprite = pictures[index];
        const int chosen = static_cast<int>(index);
        panel.Get<engine::Button>("Panel").OnClick.Subscribe([handle = engine::Handle<Selector>(selector), select, chosen,
                                                               &world] {
            Selector* target = handle.Get();
            if (!target) return;
            // A locked entry says how it is unlocked instead.
            if (const std::string hint = target->UnlockHint(chosen); !hint.empty()) {
                if (UIWatchNotice* notice = world.FindFirst<UIWatchNotice>()) notice->Show(hint);
                return;
            }
            (target->*select)(chosen);
        });
    }
    if (auto* layout = grid.GetComponent<engine::GridLayout>()) layout->Arrange();
}

// The sliding skin selector above the grid: one skin in view at a time, arrows either side.
void Carousel(engine::World& world, const SceneLayout& data, const LayoutObjects& layout) {
    // The component is added first because the loop reads its ThingNames and fills its ThingPanels
    // and Locks.
    engine::SceneObject& window = layout.Object("Carousel");
    auto& carousel = window.AddComponent<UISetActiveThing>();
    // The same unlock levels as the skin grid below it.
    carousel.LevelIntervalToUnlockTheThing___Yes = SelectSharkType::DefaultUnlockInterval;
    // Two limits apply: one panel per name, and no more than MaxPanels, so names beyond that limit
    // get no panel. Slot `index` of ThingPanels and of Locks belongs to the name at the same
    // index.
    for (std::size_t index = 0; index < carousel.ThingNames.size() && index < UISetActiveThing::MaxPanels; ++index) {
        const LayoutObjects panel = data.BuildPrototype("Carousel Panel", world, &window, "Thing " + std::to_string(index));
        panel.Get<engine::Image>("Shark").sprite = "shark/" + carousel.ThingNames[index];
        carousel.ThingPanels[index] = panel.Object("Thing").GetComponent<engine::RectTransform>();
        carousel.Locks[index] = &panel.Get<engine::Image>("Lock");
    }
    // The arrows and the select button come from the page layout, not from the panel prototype, so
    // there is one set for the whole carousel.
    layout.Get<engine::Button>("Carousel Left").OnClick.Subscribe(carousel, &UISetActiveThing::GoLeft, "UISetActiveThing.GoLeft");
    layout.Get<engine::Button>("Carousel Right").OnClick.Subscribe(carousel, &UISetActiveThing::GoRight, "UISetActiveThing.GoRight");
    layout.Get<engine::Button>("Carousel Select")
        .OnClick.Subscribe(carousel, &UISetActiveThing::SelectThing, "UISetActiveThing.SelectThing");
}

void SkinPage(engine::World& world, const SceneLayout& data, const LayoutObjects& layout) {
    auto& selector = layout.Object("Skin Page").AddComponent<SelectSharkType>();
    std::vector<std::string> pictures;
    for (const std::string& skin : SelectSharkType::SharkNames()) pictures.push_back("shark/" + skin);
    engine::SceneObject& grid = layout.Object("Skin Panels");
    SelectionPanels(world, data, grid, pictures, selector, &SelectSharkType::SelectShark);
    selector.sharkPanelsParent = &grid;
    Carousel(world, data, layout);
}

void BackgroundPage(engine::World& world, const SceneLayout& data, const LayoutObjects& layout) {
    auto& selector = layout.Object("Background Page").AddComponent<SelectBackgroundType>();
    const std::vector<std::string>& pictures = SelectBackgroundType::BackgroundNames();
    engine::SceneObject& grid = layout.Object("Background Panels");
    SelectionPanels(world, data, grid, pictures, selector, &SelectBackgroundType::SelectBackground);
    selector.backgroundPanelsParent = &grid;
}

// The world tab's watch controls, one per board line, beside the score column.
void WatchControls(engine::World& world, const SceneLayout& data, const LayoutObjects& layout, UIScoreBoardMode& mode,
                   engine::Label& names) {
    engine::SceneObject& page = layout.Object("Scores Page");
    page.AddComponent<BoardReplays>().board = page.GetComponent<GlobalHighscores>();
    engine::SceneObject& column = layout.Object("Watch Column");
    auto& watch = column.AddComponent<UIBoardWatch>();
    watch.mode = &mode;
    watch.names = &names;
    for (std::size_t index = 0; index < watch.controls.size(); ++index) {
        const LayoutObjects control = data.BuildPrototype("Watch Control", world, &column, "Watch " + std::to_string(index + 1));
        watch.controls[index] = &control.Get<engine::Button>("Watch");
        watch.offlineMarks[index] = &control.Object("Offline Mark");
    }
}

// The player's best round, offered when there is one, and the notice of a round that cannot be
// watched.
void WatchOffers(engine::World& world, const LayoutObjects& layout) {
    engine::Button& best = layout.Get<engine::Button>("Best Round");
    const bool offered = RoundWatch::HasBestRound(world);
    best.Object().SetActive(offered);
    // The two share a row; alone, Scores takes the middle of it.
    if (auto* scores = layout.Object("Scores").GetComponent<engine::RectTransform>(); scores && !offered)
        scores->anchoredPosition.x = 0;
    best.OnClick.Subscribe([&world] {
        if (RoundWatch* watch = world.FindFirst<RoundWatch>()) watch->WatchBestRound();
    });
    auto& notice = layout.Object("Watch Notice").AddComponent<UIWatchNotice>();
    notice.text = &layout.Get<engine::Label>("Watch Notice Text");
    notice.shown = &layout.Object("Watch Notice Plate");
}

void ScoresPage(engine::World& world, const SceneLayout& data, const LayoutObjects& layout, const SceneSettings& settings) {
    engine::SceneObject& page = layout.Object("Scores Page");
    auto& leaderboard = page.AddComponent<GlobalHighscores>();
    if (settings.leaderboard) leaderboard.ApplySettings(*settings.leaderboard);
    engine::Label& names = layout.Get<engine::Label>("Names");
    engine::Label& scores = layout.Get<engine::Label>("Score Column");
    auto& local = page.AddComponent<LocalHighscoreList>();
    local.HighName = &names;
    local.HighScore = &scores;
    auto& mode = page.AddComponent<UIScoreBoardMode>();
    mode.names = &names;
    mode.scores = &scores;
    engine::Button& localTab = layout.Get<engine::Button>("Local Tab");
    mode.localImage = localTab.Object().GetComponent<engine::Image>();
    mode.localText = &layout.Caption("Local Tab");
    localTab.OnClick.Subscribe(mode, &UIScoreBoardMode::SetLocal, "UIScoreBoardMode.SetLocal");
    engine::Button& globalTab = layout.Get<engine::Button>("Global Tab");
    mode.globalImage = globalTab.Object().GetComponent<engine::Image>();
    mode.globalText = &layout.Caption("Global Tab");
    globalTab.OnClick.Subscribe(mode, &UIScoreBoardMode::SetGlobal, "UIScoreBoardMode.SetGlobal");
    mode.boardMessage = &layout.Get<engine::Label>("Board Message");
    mode.emptyBoardMessage = &layout.Get<engine::Label>("Empty Board Message");
    mode.boardNotice = &layout.Get<engine::Label>("Board Notice");
    WatchControls(world, data, layout, mode, names);

    engine::SceneObject& nameObject = layout.Object("Player Name");
    auto& field = nameObject.AddComponent<engine::TextInputField>();
    field.placeholder = "Your name";
    field.SetText(world.Prefs().GetString("PlayerName"));
    nameObject.AddComponent<InputFieldLetterMax>();
    nameObject.AddComponent<PlayerName>().problemLabel = &layout.Get<engine::Label>("Player Name Problem");
}

// The day's round: its page says what the board says of today, and its Play takes the day's
// ticket before it fades into the round.
void DailyPage(const SceneLayout& data, const LayoutObjects& layout, const SceneSettings& settings) {
    engine::SceneObject& pageObject = layout.Object("Daily Page");
    auto& page = pageObject.AddComponent<UIDailyPage>();
    if (settings.leaderboard) page.ApplySettings(*settings.leaderboard);
    UIDailyPage::Captions& captions = page.captions;
    const std::pair<const char*, std::string*> named[] = {
        {"asking", &captions.asking},         {"unavailable", &captions.unavailable}, {"date", &captions.date},
        {"best", &captions.best},             {"notPlayed", &captions.notPlayed},     {"streakOne", &captions.streakOne},
        {"streakMany", &captions.streakMany}, {"streakNone", &captions.streakNone},   {"boardEmpty", &captions.boardEmpty},
        {"boardUnread", &captions.boardUnread}};
    for (const SceneLayout::Row& row : data.Table("dailyCaptions"))
        for (const auto& [key, caption] : named)
            if (row.at("key") == key) *caption = row.at("text");
    const std::vector<SceneLayout::Row>& months = data.Table("months");
    if (months.size() != captions.months.size())
        throw LayoutError(data.FileName() + ": \"months\" must name the twelve months");
    for (std::size_t month = 0; month < months.size(); ++month) captions.months[month] = months[month].at("text");
    page.dateLabel = &layout.Get<engine::Label>("Daily Date");
    page.bestLabel = &layout.Get<engine::Label>("Daily Best");
    page.streakLabel = &layout.Get<engine::Label>("Daily Streak");
    page.ranks = &layout.Get<engine::Label>("Daily Ranks");
    page.names = &layout.Get<engine::Label>("Daily Names");
    page.scores = &layout.Get<engine::Label>("Daily Scores");
    page.message = &layout.Get<engine::Label>("Daily Message");
    page.play = &layout.Object("Daily Play");
    auto& play = page.play->AddComponent<UIPlayDaily>();
    play.page = &page;
    play.sceneToLoadIndex = GameManager::RoundScene;
    play.simpleAudioEvent = settings.sounds->Event(SoundBank::SceneChange);
}

void SettingsPage(const LayoutObjects& layout) {
    auto& page = layout.Object("Settings Page").AddComponent<UISettingsPage>();
    page.soundSwitch = &layout.Get<engine::Image>("Sound Switch");
    page.motionSwitch = &layout.Get<engine::Image>("Motion Switch");
    page.vibrationSwitch = &layout.Get<engine::Image>("Vibration Switch");
    page.vibrationRow = &layout.Object("Vibration Row");
    page.licencesButton = &layout.Object("Settings Page Licences");
    layout.Get<engine::Button>("Sound Switch").OnClick.Subscribe(page, &UISettingsPage::ToggleSound, "UISettingsPage.ToggleSound");
    layout.Get<engine::Button>("Motion Switch")
        .OnClick.Subscribe(page, &UISettingsPage::ToggleReducedMotion, "UISettingsPage.ToggleReducedMotion");
    layout.Get<engine::Button>("Vibration Switch")
        .OnClick.Subscribe(page, &UISettingsPage::ToggleVibration, "UISettingsPage.ToggleVibration");
    layout.Get<engine::Button>("Settings Page Licences")
        .OnClick.Subscribe(page, &UISettingsPage::OpenLicences, "UISettingsPage.OpenLicences");
}

// The component sits on the badge object, but the label and image it drives are separate named
// parts of the layout, so all three names must exist there.
void LevelDisplay(const LayoutObjects& layout) {
    auto& display = layout.Object("Level Badge").AddComponent<UISetLevelDisplay>();
    display.levelText = &layout.Get<engine::Label>("Level");
    display.levelRankText = &layout.Get<engine::Label>("Rank");
    display.levelFlashFill = &layout.Get<engine::Image>("Level Progress");
}

}  // namespace

void BuildMenuScene(engine::World& world, const SceneSettings& settings) {
    Singletons(world, settings);
    scene_parts::MainCamera(world);
    scene_parts::Background(world);
    engine::SceneObject& canvas = scene_parts::Canvas(world);

    const SceneLayout& data = settings.layouts->menu.Get();
    MenuSharks(world, data, canvas);
    const LayoutObjects layout = data.Build(world, canvas);
    LoadsScene(layout.Get<engine::Button>("Play"), GameManager::RoundScene, settings);
    LevelDisplay(layout);
    SkinPage(world, data, layout);
    PageWiring(layout, "Skins", "Skin Page");
    BackgroundPage(world, data, layout);
    PageWiring(layout, "Backgrounds", "Background Page");
    ScoresPage(world, data, layout, settings);
    PageWiring(layout, "Scores", "Scores Page");
    DailyPage(data, layout, settings);
    PageWiring(layout, "Today", "Daily Page");
    scene_parts::TicketRequest(world, settings);
    SettingsPage(layout);
    PageWiring(layout, "Settings", "Settings Page");
    WatchOffers(world, layout);

    scene_parts::FadePanelOver(layout);
}

}  // namespace game
