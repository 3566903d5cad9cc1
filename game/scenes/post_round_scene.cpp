#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/panel_group.h"
#include "game/effects/fade_panel.h"
#include "game/menus/ui_load_scene.h"
#include "game/flow/game_manager.h"
#include "game/highscores/global_highscores.h"
#include "game/highscores/score_panele.h"
#include "game/highscores/ui_board_notice.h"
#include "game/progression/ui_constrict_button_while_draining.h"
#include "game/progression/ui_drain_exp.h"
#include "game/scenes/scene_layout.h"
#include "game/scenes/scenes.h"
#include "game/scenes/ui_factory.h"

namespace game {
namespace {

// A button that fades out to a scene, held back while the experience drains.
void LeaveButton(engine::Button& button, int scene, const SceneSettings& settings) {
    // This goes on the button's own object beside UILoadScene, so the two act on the same button.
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
    scene_parts::TicketRequest(world, settings);

    const LayoutObjects layout = settings.layouts->postRound.Get().Build(world, canvas);
    layout.Object("Score").AddComponent<ScorePanele>();
    layout.Object("Board Notice").AddComponent<UIBoardNotice>().board = &leaderboard;

    engine::SceneObject& drainObject = layout.Object("Experience");
    drainObject.AddComponent<engine::PanelGroup>();
    auto& drain = drainObject.AddComponent<UIDrainExp>();
    drain.expText = &layout.Get<engine::Label>("Experience Text");
    drain.levelText = &layout.Get<engine::Label>("Level Text");
    drain.levelFlash = &layout.Get<engine::Image>("Level Bar");

    LeaveButton(layout.Get<engine::Button>("Play Again"), GameManager::RoundScene, settings);
    LeaveButton(layout.Get<engine::Button>("Menu"), GameManager::MenuScene, settings);

    scene_parts::FadePanelOver(layout);
}

}  // namespace game
