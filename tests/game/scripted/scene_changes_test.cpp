// Every way out of a round to the menu goes as every scene change does: the scene-change sound,
// then the fade, with the round held still under it and no pause stopping it halfway.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/core/world.h"
#include "engine/storage/atomic_file.h"
#include "game/effects/fade_panel.h"
#include "game/flow/game_manager.h"
#include "game/replay/round_record.h"
#include "game/replay/round_recorder.h"
#include "game/scripted/scripted_player.h"
#include "game/sharks/shark.h"

namespace {

using scripted::ScriptedPlayer;

struct WayOut {
    std::string name;
    bool withBestRound;
    // Brings the player to the round to leave; false when it cannot.
    std::function<bool(ScriptedPlayer&)> reach;
    // The player's press that leaves.
    std::function<bool(ScriptedPlayer&)> leave;
};

void KeepBestRound(ScriptedPlayer& player) {
    game::RoundRecord best;
    best.screenWidth = ScriptedPlayer::screenWidth;
    best.screenHeight = ScriptedPlayer::screenHeight;
    best.safeArea = {0, 60, 0, 120};
    best.random = engine::Random(5).GetState();
    for (int frame = 0; frame < 600; ++frame) best.AddFrame(120'000);
    engine::WriteFileAtomically(player.directory.Path() + game::RoundRecorder::BestRoundFileName, game::RoundRecord::Encode(best));
    player.World().LoadScene(game::GameManager::MenuScene);
    player.Play(0.5);
}

const WayOut waysOut[] = {
    {"Pause, then Menu", false,
     [](ScriptedPlayer& player) {
         if (!player.StartRound()) return false;
         player.Play(2);
         return player.Tap("Pause Button") && player.World().Paused();
     },
     [](ScriptedPlayer& player) { return player.Tap("Pause Menu"); }},
    {"a press on a watched round", true,
     [](ScriptedPlayer& player) { return player.Tap("Best Round") && player.PlayUntil([&] { return player.Shows("Watch Banner"); }, 3); },
     [](ScriptedPlayer& player) {
         player.TapAt({ScriptedPlayer::screenWidth * 0.5f, ScriptedPlayer::screenHeight * 0.5f, 0});
         return true;
     }},
};

TEST(SceneChanges, LeavingARoundForTheMenuSoundsAndFades) {
    for (const WayOut& way : waysOut) {
        ScriptedPlayer player;
        if (way.withBestRound) KeepBestRound(player);
        ASSERT_TRUE(way.reach(player)) << way.name;
        const std::size_t sounds = player.Heard().TotalPlays();
        ASSERT_TRUE(way.leave(player)) << way.name;
        EXPECT_GT(player.Heard().TotalPlays(), sounds) << way.name << ": no scene-change sound";
        EXPECT_EQ(player.OnScreen().ActiveSceneIndex(), game::GameManager::RoundScene) << way.name << ": cut to the menu with no fade";
        // Under the fade the round holds still, and a page hidden meanwhile does not stop the fade.
        std::vector<engine::Vector3> sharks;
        for (game::Shark* shark : player.OnScreen().FindAll<game::Shark>()) sharks.push_back(shark->Object().Position());
        player.Play(0.1);
        player.HidePage();
        player.ShowPage();
        EXPECT_FALSE(player.OnScreen().Paused()) << way.name << ": paused halfway through the fade";
        std::vector<engine::Vector3> after;
        for (game::Shark* shark : player.OnScreen().FindAll<game::Shark>()) after.push_back(shark->Object().Position());
        EXPECT_EQ(after, sharks) << way.name << ": the round went on under the fade";
        float faded = 0;
        const bool left = player.PlayUntil(
            [&] {
                if (const game::FadePanel* fade = player.OnScreen().FindFirst<game::FadePanel>();
                    fade && player.OnScreen().ActiveSceneIndex() == game::GameManager::RoundScene)
                    faded = std::max(faded, fade->alpha);
                return player.OnScreen().ActiveSceneIndex() == game::GameManager::MenuScene;
            },
            2);
        EXPECT_TRUE(left) << way.name << ": never reached the menu";
        EXPECT_GE(faded, 0.99f) << way.name << ": the round was not faded out";
        EXPECT_TRUE(player.PlaceOf("Play").has_value() || player.PlayUntil([&] { return player.PlaceOf("Play").has_value(); }, 2))
            << way.name << ": the menu cannot be used";
    }
}

}  // namespace
