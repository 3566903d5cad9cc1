#include "game/scenes/scenes.h"

#include "engine/core/world.h"
#include "engine/rendering/camera.h"
#include "engine/rendering/sprite_renderer.h"
#include "engine/ui/image.h"
#include "game/effects/camera_shake.h"
#include "game/effects/fade_panel.h"
#include "game/highscores/round_ticket_request.h"
#include "game/menus/cosmetics.h"
#include "game/menus/display_active_background.h"
#include "game/scenes/scene_layout.h"
#include "game/scenes/ui_factory.h"

namespace game {

void RegisterScenes(engine::World& world, const SceneSettings& settings) {
    // The builders keep the settings by value: they outlive the caller's copy.
    world.RegisterScene(0, "Menu", [settings](engine::World& w) { BuildMenuScene(w, settings); });
    world.RegisterScene(1, "Round", [settings](engine::World& w) { BuildRoundScene(w, settings); });
    world.RegisterScene(2, "PostRound", [settings](engine::World& w) { BuildPostRoundScene(w, settings); });
}

namespace scene_parts {

engine::SceneObject& MainCamera(engine::World& world) {
    // The shake moves the camera about its parent's origin, so the rig holds its place.
    engine::SceneObject& rig = world.CreateObject("Camera Rig");
    rig.SetPosition({0, 0, -10});
    engine::SceneObject& camera = world.CreateObject("Main Camera");
    camera.SetParent(&rig, engine::KeepWorldPlacement::No);
    camera.AddComponent<engine::Camera>();
    camera.AddComponent<CameraShake>();
    return camera;
}

engine::SceneObject& Background(engine::World& world) {
    engine::SceneObject& background = world.CreateObject("Background");
    background.SetPosition({0, 0, 5});
    auto& sprite = background.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = "Default";
    // Tall enough for the tallest phones; the art's flat bands stretch cleanly sideways.
    sprite.width = 7.5f;
    sprite.height = 13.4f;
    sprite.drawOrder = -1000;
    auto& display = background.AddComponent<DisplayActiveBackground>();
    display.Backgrounds = cosmetics::Backgrounds();
    return background;
}

engine::SceneObject& Canvas(engine::World& world) { return scene_ui::Rect(world, nullptr, "Canvas", scene_ui::FullScreen()); }

void FadePanelOver(const LayoutObjects& layout) {
    // The curtain is the layout's last element, so it is drawn over everything and, reaching
    // under the notch, fades the whole screen.
    layout.Object("Fade Panel").AddComponent<FadePanel>();
}

void TicketRequest(engine::World& world, const SceneSettings& settings) {
    engine::SceneObject& object = world.CreateObject("Round Ticket");
    // It talks to the service between rounds and is no part of what a round plays to.
    object.ExcludeFromStateHash();
    auto& request = object.AddComponent<RoundTicketRequest>();
    if (settings.leaderboard) request.ApplySettings(*settings.leaderboard);
}

}  // namespace scene_parts

}  // namespace game
