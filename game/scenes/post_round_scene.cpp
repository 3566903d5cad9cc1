#include <string>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/panel_group.h"
#include "game/effects/fade_panel.h"
#include "game/menus/ui_load_scene.h"
#include "game/flow/game_manager.h"
#include "game/highscores/global_highscores.h"
#include "game/highscores/score_panele.h"
#include "game/progression/ui_constrict_button_while_draining.h"
#include "game/progression/ui_drain_exp.h"
#include "game/scenes/scenes.h"
#include "game/scenes/ui_factory.h"

namespace game {
namespace {

// A button that fades out to a scene, held back while the experience drains.
void LeaveButton(engine::World& world, engine::SceneObject& parent, std::string name, const scene_ui::Placement& placement,
                 std::string caption, int scene, const SceneSettings& settings) {
    engine::Button& button = scene_ui::PressButton(world, &parent, std::move(name), placement, "ui/button", std::move(caption));
    button.Object().AddComponent<UIConstrictButtonWhileDraining>();
    auto& load = button.Object().AddComponent<UILoadScene>();
    load.sceneToLoadIndex = scene;
    load.simpleAudioEvent = settings.sounds->Event(SoundBank::SceneChange);
}

}  // namespace

void BuildPostRoundScene(engine::World& world, const SceneSettings& settings) {
    scene_parts::MainCamera(world);
    scene_parts::Background(world);
    engine::SceneObject& canvas = scene_parts::Canvas(world);

    auto& leaderboard = world.CreateObject("Leaderboard").AddComponent<GlobalHighscores>();
    if (settings.leaderboard) leaderboard.ApplySettings(*settings.leaderboard);

    engine::Image& panel = scene_ui::Picture(world, &canvas, "Score Panel", scene_ui::At(0.5f, 0.5f, 0, 200, 940, 1100), "ui/panel");
    scene_ui::Text(world, &panel.Object(), "Heading", scene_ui::At(0.5f, 1, 0, -140, 800, 120), "Your score", 90, scene_ui::Ink);
    engine::Label& score = scene_ui::Text(world, &panel.Object(), "Score", scene_ui::At(0.5f, 1, 0, -320, 800, 200), "0", 160,
                                          scene_ui::Coral);
    score.Object().AddComponent<ScorePanele>();

    engine::SceneObject& drainObject = scene_ui::Rect(world, &panel.Object(), "Experience", scene_ui::At(0.5f, 0, 0, 300, 800, 360));
    drainObject.AddComponent<engine::PanelGroup>();
    auto& drain = drainObject.AddComponent<UIDrainExp>();
    drain.expText = &scene_ui::Text(world, &drainObject, "Experience Text", scene_ui::At(0.5f, 1, 0, -60, 780, 100), "", 64, scene_ui::Ink);
    drain.levelText = &scene_ui::Text(world, &drainObject, "Level Text", scene_ui::At(0.5f, 0.5f, 0, 0, 780, 120), "", 90, scene_ui::Sea);
    drain.levelFlash = &scene_ui::Picture(world, &drainObject, "Level Bar", scene_ui::At(0.5f, 0, 0, 60, 700, 40), "", scene_ui::Sun);

    LeaveButton(world, canvas, "Play Again", scene_ui::At(0.5f, 0, 0, 430, 620, 170), "Play again", GameManager::RoundScene,
                settings);
    LeaveButton(world, canvas, "Menu", scene_ui::At(0.5f, 0, 0, 230, 620, 150), "Menu", GameManager::MenuScene, settings);

    scene_parts::FadePanelOver(world, canvas);
}

}  // namespace game
