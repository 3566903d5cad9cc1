#include "game/scenes/round_world.h"

#include "engine/adverts/local_advert_service.h"
#include "engine/core/world.h"
#include "engine/http/http_service.h"
#include "engine/ui/interface_input.h"
#include "game/scenes/advert_screen.h"

namespace game {

RoundWorldServices AddRoundWorldServices(engine::World& world, const SceneSettings& settings,
                                         const engine::InterfaceMotions* motions, std::function<void()>* advertScreenLater) {
    engine::SceneObject& interface = world.CreateObject("Interface Input");
    interface.KeepAcrossScenes();
    interface.AddComponent<engine::InterfaceInput>().motions = motions;

    engine::SceneObject& services = world.CreateObject("Platform Services");
    services.KeepAcrossScenes();
    auto& http = services.AddComponent<engine::HttpService>();
    auto& adverts = services.AddComponent<engine::LocalAdvertService>();
    if (settings.adverts) adverts.fillRate = settings.adverts->fillRate;
    // The screen is built even where nothing is drawn: its objects are part of the world's state,
    // and while it shows, it takes the presses that would otherwise reach the round.
    auto buildScreen = [&world, &adverts, layouts = settings.layouts] { BuildAdvertScreen(world, adverts, layouts->advert.Get()); };
    if (advertScreenLater) {
        *advertScreenLater = buildScreen;
    } else {
        buildScreen();
    }
    return {http, adverts};
}

}  // namespace game
