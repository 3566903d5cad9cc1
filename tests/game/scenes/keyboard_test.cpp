#include <gtest/gtest.h>

#include <memory>

#include "engine/adverts/local_advert_service.h"
#include "engine/http/http_service.h"
#include "engine/ui/interface_input.h"
#include "game/flow/game_manager.h"
#include "game/scenes/scenes.h"
#include "game/sharks/pool.h"
#include "support/scripted_http_client.h"
#include "support/temporary_data_directory.h"
#include "support/test_world.h"

namespace {

// On a computer, Space or Enter with the pointer away from every button presses the screen's
// default button: on the real menu that must be Play, which leads to the round.
TEST(KeyboardTest, SpaceOnTheMenuPressesPlay) {
    game::Pool::ResetRegistry();
    testing_support::TemporaryDataDirectory directory;
    testing_support::TestWorld test{3};
    test.world.SetDataDirectory(directory.Path());
    engine::SceneObject& interface = test.world.CreateObject("Interface Input");
    interface.KeepAcrossScenes();
    auto& input = interface.AddComponent<engine::InterfaceInput>();
    engine::SceneObject& services = test.world.CreateObject("Platform Services");
    services.KeepAcrossScenes();
    services.AddComponent<engine::LocalAdvertService>();
    services.AddComponent<engine::HttpService>().client = std::make_shared<testing_support::ScriptedHttpClient>();
    game::RegisterScenes(test.world, game::SceneSettings::Embedded(test.GetLog()));
    test.world.LoadSceneNow(game::GameManager::MenuScene);
    test.RunFor(1);
    EXPECT_EQ(input.PressFocusedButton(-1, -1), engine::InterfaceInput::Outcome::ButtonPressed);
    test.RunFor(1.5);
    EXPECT_EQ(test.world.ActiveSceneIndex(), game::GameManager::RoundScene);
}

}  // namespace
