/*
 * Builds the advert overlay once, hidden, and hands its parts to the advert service. Two
 * full-screen groups share one backdrop: the playing view with its countdown and skip button, and
 * the failure notice. The service gets plain pointers to these objects, so they have to outlive
 * its use of them, and the overlay is therefore kept across scene changes.
 */
#include "game/scenes/advert_screen.h"

#include "engine/adverts/local_advert_service.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/interface_layer.h"
#include "engine/ui/panel_group.h"
#include "game/scenes/ui_factory.h"

namespace game {
namespace {

// Above every scene's interface, the fade panel included.
constexpr int advertLayer = 1000;

}  // namespace

void BuildAdvertScreen(engine::World& world, engine::LocalAdvertService& service) {
    engine::SceneObject& screen = scene_ui::Rect(world, nullptr, "Advert Screen", scene_ui::FullScreen());
    screen.KeepAcrossScenes();
    screen.AddComponent<engine::InterfaceLayer>().order = advertLayer;
    // An opaque backdrop: nothing of the game shows through, and no press reaches it.
    engine::Image& backdrop = scene_ui::Picture(world, &screen, "Advert Backdrop", scene_ui::FullScreen(), "", scene_ui::Ink);
    // It reaches under the notch too; the controls stay in the safe area.
    backdrop.Object().GetComponent<engine::RectTransform>()->coversScreen = true;

    // Playing and failure content are siblings under the screen, so either can be switched without
    // touching the other or the backdrop.
    engine::SceneObject& playing = scene_ui::Rect(world, &screen, "Advert Playing", scene_ui::FullScreen());
    engine::Image& card = scene_ui::Picture(world, &playing, "Advert Card", scene_ui::At(0.5f, 0.5f, 0, 120, 900, 1040),
                                            "ui/panel");
    scene_ui::Picture(world, &card.Object(), "Advert Picture", scene_ui::At(0.5f, 1, 0, -300, 660, 495), "ui/advert");
    // The text starts empty; the service receives this label below as its countdown text.
    engine::Label& countdown = scene_ui::Text(world, &card.Object(), "Advert Countdown",
                                              scene_ui::At(0.5f, 0, 0, 330, 800, 140), "", 100, scene_ui::Ink);
    scene_ui::Text(world, &card.Object(), "Advert Note", scene_ui::At(0.5f, 0, 0, 170, 780, 130),
                   "A stand-in: a real advert would play here", 46, scene_ui::Ink);
    engine::Button& skip = scene_ui::PressButton(world, &playing, "Skip Advert", scene_ui::At(0.5f, 0, 0, 300, 460, 160),
                                                 "ui/button", "Skip", 72);
    // The group sits on the skip button's own object, so it does not take in the card or the
    // countdown.
    auto& skipFade = skip.Object().AddComponent<engine::PanelGroup>();

    engine::SceneObject& failed = scene_ui::Rect(world, &screen, "Advert Failed", scene_ui::FullScreen());
    engine::Image& notice = scene_ui::Picture(world, &failed, "Advert Failed Notice", scene_ui::At(0.5f, 0.5f, 0, 0, 900, 520),
                                              "ui/panel");
    scene_ui::Text(world, &notice.Object(), "Advert Failed Text", scene_ui::At(0.5f, 0.5f, 0, 0, 760, 360),
                   "Advert could not be shown", 90, scene_ui::Ink);
    // Switched off on its own, apart from the whole screen: when the screen is activated, the
    // playing content is the one set to show.
    failed.SetActive(false);

    service.screen = &screen;
    service.playingContent = &playing;
    service.failureContent = &failed;
    service.countdownText = &countdown;
    service.skipButton = &skip;
    service.skipFade = &skipFade;
    // The finished overlay stays inactive until something activates it through the pointer stored
    // above.
    screen.SetActive(false);
}

}  // namespace game
