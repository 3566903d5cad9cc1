#include "game/scenes/advert_screen.h"

#include "engine/adverts/local_advert_service.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/interface_layer.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_group.h"
#include "game/scenes/scene_layout.h"
#include "game/scenes/ui_factory.h"

namespace game {
namespace {

// Above every scene's interface, the fade panel included.
constexpr int advertLayer = 1000;

}  // namespace

void BuildAdvertScreen(engine::World& world, engine::LocalAdvertService& service, const SceneLayout& layout) {
    engine::SceneObject& screen = scene_ui::Rect(world, nullptr, "Advert Screen", scene_ui::FullScreen());
    screen.KeepAcrossScenes();
    screen.AddComponent<engine::InterfaceLayer>().order = advertLayer;
    layout.Build(world, screen);

    const LayoutObjects playing = layout.BuildPrototype("Advert Playing", world, &screen, "Advert Playing");
    engine::Button& skip = playing.Get<engine::Button>("Skip Advert");
    auto& skipFade = skip.Object().AddComponent<engine::PanelGroup>();
    // The notice waits hidden until an advert fails; the service shows one content or the other.
    const LayoutObjects failure = layout.BuildPrototype("Advert Failed", world, &screen, "Advert Failed");
    engine::SceneObject& failed = failure.Object("Advert Failed");
    failed.SetActive(false);

    service.screen = &screen;
    service.playingContent = &playing.Object("Advert Playing");
    service.failureContent = &failed;
    service.countdownText = &playing.Get<engine::Label>("Advert Countdown");
    service.skipButton = &skip;
    service.skipFade = &skipFade;
    screen.SetActive(false);
}

}  // namespace game
