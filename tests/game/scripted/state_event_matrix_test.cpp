// Every state a player meets, with every event from outside or from the player's hands that can
// come at it, played on the shipped scenes by the scripted player: the game must go on as the
// player expects and lose nothing (the spree, the gun's shots, the flashes, the revive, the
// round's score on the board). Reported by state and event, like the layout check.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/adverts/local_advert_service.h"
#include "engine/core/world.h"
#include "engine/storage/atomic_file.h"
#include "engine/ui/button.h"
#include "engine/ui/interface_input.h"
#include "engine/ui/text_input_field.h"
#include "game/attacks/camera_flash.h"
#include "game/attacks/gun_script.h"
#include "game/attacks/powerup_manager.h"
#include "game/cards/card_option.h"
#include "game/effects/shark_killed_particle_system.h"
#include "game/flow/game_manager.h"
#include "game/replay/round_record.h"
#include "game/replay/round_recorder.h"
#include "game/replay/round_watch.h"
#include "game/scripted/scripted_player.h"

namespace {

using scripted::ScriptedPlayer;
using Why = std::string;

game::GameManager& Manager(ScriptedPlayer& player) { return *game::GameManager::Instance(player.World()); }

engine::Button* FirstCard(ScriptedPlayer& player) {
    for (game::CardOption* card : player.World().FindAll<game::CardOption>())
        if (auto* button = card->Object().GetComponentInChildren<engine::Button>(); button && button->AcceptsPresses() && player.PlaceOf(*button))
            return button;
    return nullptr;
}

bool TapFirstCard(ScriptedPlayer& player) {
    engine::Button* card = FirstCard(player);
    if (!card) return false;
    const engine::ScreenRect place = *player.PlaceOf(*card);
    player.TapAt({place.x + place.width / 2, place.y + place.height / 2, 0});
    return true;
}

game::GunScript* Gun(ScriptedPlayer& player) { return player.World().FindFirst<game::GunScript>(); }
game::CameraFlash* Flash(ScriptedPlayer& player) { return player.World().FindFirst<game::CameraFlash>(); }
game::RoundWatch& Watch(ScriptedPlayer& player) { return *player.World().FindFirst<game::RoundWatch>(); }

// What the player holds at a moment; an event must take none of it.
struct Holdings {
    int scene = -1;
    int spree = 0;
    int shots = -1;
    int flashes = -1;
    bool gunOut = false;
    bool reviveUsed = false;
    bool advertShowing = false;
    double advertSecondsLeft = 0;

    static Holdings Of(ScriptedPlayer& player) {
        Holdings held;
        held.scene = player.World().ActiveSceneIndex();
        held.spree = Manager(player).hitSpree;
        if (game::GunScript* gun = Gun(player)) held.shots = gun->shots;
        if (game::CameraFlash* flash = Flash(player)) held.flashes = flash->cameraFlashes;
        held.gunOut = game::PowerupManager::Instance(player.World()) && game::PowerupManager::Instance(player.World())->gunActive;
        held.reviveUsed = Manager(player).watchedVideo;
        held.advertShowing = player.adverts->IsShowing();
        held.advertSecondsLeft = player.adverts->SecondsLeft();
        return held;
    }
};

// What is lost between two moments, in words; empty when nothing is.
std::string Lost(const Holdings& before, const Holdings& after, int spreeGained = 0) {
    std::string lost;
    auto tell = [&](bool holds, const std::string& what) {
        if (!holds) lost += (lost.empty() ? "" : "; ") + what;
    };
    tell(after.scene == before.scene, "the scene changed from " + std::to_string(before.scene) + " to " + std::to_string(after.scene));
    tell(after.spree == before.spree + spreeGained,
         "the spree went from " + std::to_string(before.spree) + " to " + std::to_string(after.spree));
    tell(after.gunOut == before.gunOut, "the gun was put away");
    tell(after.shots == before.shots, "the gun's shots went from " + std::to_string(before.shots) + " to " + std::to_string(after.shots));
    tell(after.flashes == before.flashes, "the flashes went from " + std::to_string(before.flashes) + " to " + std::to_string(after.flashes));
    tell(after.reviveUsed == before.reviveUsed, "the revive was used up");
    tell(!before.advertShowing || after.advertShowing || after.reviveUsed, "the advert was lost");
    return lost;
}

// A player back at the screen: a round waiting on its resume screen is resumed by a tap there.
bool ResumeIfPaused(ScriptedPlayer& player, Why& why) {
    if (!player.World().Paused()) return true;
    if (!player.Tap("Resume")) {
        why = "the world is paused and there is no Resume to tap";
        return false;
    }
    player.Frame();
    if (player.World().Paused()) {
        why = "tapping Resume did not resume";
        return false;
    }
    return true;
}

// The round played on with no taps to its end: the bite, the revive declined (or already used),
// and the post-round screen, whose score must reach the board.
bool FinishRoundOnTheBoard(ScriptedPlayer& player, Why& why) {
    if (player.World().ActiveSceneIndex() != game::GameManager::PostRoundScene) {
        const bool ended = player.PlayUntil(
            [&] {
                if (player.World().ActiveSceneIndex() == game::GameManager::PostRoundScene) return true;
                if (player.Shows("Revive Content") && !player.adverts->IsShowing()) player.Tap("No Thanks");
                return false;
            },
            90);
        if (!ended) {
            why = "the round did not come to its end";
            return false;
        }
    }
    const std::string score = std::to_string(Manager(player).localScore);
    const bool sent = player.PlayUntil(
        [&] {
            for (const auto& request : player.board->SentTo("")) {
                if (request.url.find("/add/") != std::string::npos && request.url.find("/" + score + "?") != std::string::npos) return true;
                if (request.url.find("/replay/") != std::string::npos && request.method == "POST") {
                    const std::optional<game::RoundRecord> record = game::RoundRecord::Decode(request.body);
                    if (record && record->score == Manager(player).localScore) return true;
                }
            }
            return false;
        },
        20);
    if (!sent) why = "the round's score of " + score + " never reached the board";
    return sent;
}

struct State {
    std::string name;
    // Brings a fresh player to the state, through a player's inputs only.
    std::function<bool(ScriptedPlayer&, Why&)> enter;
    // After an event and the player's recovery: the state goes on as the player expects.
    std::function<bool(ScriptedPlayer&, const Holdings& before, Why&)> goesOn;
    bool withBestRound = false;
};

bool ReachCardHand(ScriptedPlayer& player, Why& why) {
    if (!player.Tap("Play")) {
        why = "no Play on the menu";
        return false;
    }
    if (!player.PlayUntil([&] { return FirstCard(player) != nullptr; }, 10)) {
        why = "no card to pick";
        return false;
    }
    return true;
}

bool ReachRound(ScriptedPlayer& player, Why& why) {
    if (!player.StartRound()) {
        why = "picking a card did not start the round";
        return false;
    }
    player.Play(0.5);
    return true;
}

bool ReachReviveOffer(ScriptedPlayer& player, Why& why) {
    if (!ReachRound(player, why)) return false;
    if (!player.PlayUntil([&] { return player.Shows("Revive Content"); }, 60)) {
        why = "no shark bit";
        return false;
    }
    player.Play(0.3);
    return true;
}

bool StillPlaying(ScriptedPlayer& player, Why& why) {
    if (!Manager(player).GameStarted() || Manager(player).Frozen || player.World().Paused()) {
        why = "the round is not being played";
        return false;
    }
    return FinishRoundOnTheBoard(player, why);
}

// The revive advert or its offer, after the event: watched to its end, it revives.
bool RevivedInTheEnd(ScriptedPlayer& player, Why& why) {
    const bool revived = player.PlayUntil([&player] { return Manager(player).watchedVideo && !Manager(player).Frozen; }, 15);
    if (!revived) {
        why = player.adverts->IsShowing() ? "the advert never ended" : "the revive was not granted";
        return false;
    }
    return FinishRoundOnTheBoard(player, why);
}

std::vector<State> States() {
    return {
        {"menu", [](ScriptedPlayer&, Why&) { return true; },
         [](ScriptedPlayer& player, const Holdings&, Why& why) {
             if (player.PlaceOf("Play")) return true;
             why = "Play is not on the screen";
             return false;
         }},
        {"settings",
         [](ScriptedPlayer& player, Why& why) {
             if (!player.Tap("Settings")) why = "no Settings on the menu";
             player.Play(0.5);
             return why.empty();
         },
         [](ScriptedPlayer& player, const Holdings&, Why& why) {
             if (player.PlaceOf("Settings Page Back")) return true;
             why = "the settings page is gone";
             return false;
         }},
        {"card hand", ReachCardHand,
         [](ScriptedPlayer& player, const Holdings&, Why& why) {
             if (!TapFirstCard(player) || !player.PlayUntil([&player] { return Manager(player).GameStarted(); }, 8)) {
                 why = "a card can no longer be picked";
                 return false;
             }
             return true;
         }},
        {"advert over the cards",
         [](ScriptedPlayer& player, Why& why) {
             if (!ReachCardHand(player, why)) return false;
             // The offer of new cards comes once the whole hand is dealt.
             player.PlayUntil([&] { return player.PlaceOf("New Cards").has_value(); }, 6);
             if (!player.Tap("New Cards") || !player.PlayUntil([&] { return player.adverts->IsShowing(); }, 3)) {
                 why = "the advert for new cards did not start";
                 return false;
             }
             player.Play(0.5);
             return true;
         },
         [](ScriptedPlayer& player, const Holdings&, Why& why) {
             if (!player.PlayUntil([&] { return !player.adverts->IsShowing(); }, 10)) {
                 why = "the advert never ended";
                 return false;
             }
             // The old hand goes and the new one is dealt.
             player.Play(1.5);
             if (!player.PlayUntil([&] { return FirstCard(player) != nullptr; }, 6)) {
                 why = "no cards after the advert";
                 return false;
             }
             player.Play(0.3);
             if (!TapFirstCard(player) || !player.PlayUntil([&player] { return Manager(player).GameStarted(); }, 8)) {
                 why = "a card can no longer be picked";
                 return false;
             }
             return true;
         }},
        {"round with the flash offer",
         [](ScriptedPlayer& player, Why& why) {
             if (!ReachRound(player, why)) return false;
             if (!player.PlaceOf("Camera Flash")) why = "no flash button";
             return why.empty();
         },
         [](ScriptedPlayer& player, const Holdings& before, Why& why) {
             if (!player.Tap("Camera Flash") || Flash(player)->cameraFlashes != before.flashes - 1) {
                 why = "the flash button does not fire";
                 return false;
             }
             return StillPlaying(player, why);
         }},
        {"round with the gun out",
         [](ScriptedPlayer& player, Why& why) {
             if (!ReachRound(player, why)) return false;
             if (!player.PunchSharks(20) || !player.PlayUntil([&] { return player.PlaceOf("Gun Button").has_value(); }, 3)) {
                 why = "a spree of 20 brought no gun";
                 return false;
             }
             player.Tap("Gun Button");
             if (!player.PlayUntil([&player] { return game::PowerupManager::Instance(player.World())->gunActive; }, 2)) why = "the gun was not taken";
             player.Play(0.2);
             return why.empty();
         },
         [](ScriptedPlayer& player, const Holdings& before, Why& why) {
             player.TapAt({ScriptedPlayer::screenWidth * 0.5f, ScriptedPlayer::screenHeight * 0.45f, 0});
             if (Gun(player)->shots != before.shots - 1) {
                 why = "the gun does not fire";
                 return false;
             }
             return StillPlaying(player, why);
         }},
        {"revive offer", ReachReviveOffer,
         [](ScriptedPlayer& player, const Holdings&, Why& why) {
             if (!player.Tap("Watch Advert")) {
                 why = "the revive offer is gone";
                 return false;
             }
             return RevivedInTheEnd(player, why);
         }},
        {"advert over the revive",
         [](ScriptedPlayer& player, Why& why) {
             if (!ReachReviveOffer(player, why)) return false;
             if (!player.Tap("Watch Advert") || !player.PlayUntil([&] { return player.adverts->IsShowing(); }, 2)) {
                 why = "the revive advert did not start";
                 return false;
             }
             player.Play(0.5);
             return true;
         },
         [](ScriptedPlayer& player, const Holdings&, Why& why) { return RevivedInTheEnd(player, why); }},
        {"post-round",
         [](ScriptedPlayer& player, Why& why) {
             if (!ReachReviveOffer(player, why)) return false;
             player.Tap("No Thanks");
             if (!player.PlayUntil([&] { return player.World().ActiveSceneIndex() == game::GameManager::PostRoundScene; }, 5))
                 why = "declining the revive did not end the round";
             player.Play(0.2);
             return why.empty();
         },
         [](ScriptedPlayer& player, const Holdings&, Why& why) { return FinishRoundOnTheBoard(player, why); }},
        {"name being edited",
         [](ScriptedPlayer& player, Why& why) {
             if (!player.Tap("Scores")) why = "no Scores on the menu";
             player.Play(0.5);
             if (why.empty() && !player.Tap("Player Name")) why = "no name field";
             auto* input = player.World().FindFirst<engine::InterfaceInput>();
             if (why.empty() && !input->FocusedField()) why = "tapping the name field did not take the keyboard";
             if (why.empty()) input->TypeText("Ann");
             return why.empty();
         },
         [](ScriptedPlayer& player, const Holdings&, Why& why) {
             const auto* field = player.World().FindFirst<engine::TextInputField>();
             if (!field || field->Text() != "Ann") why = "the typed name is lost";
             return why.empty();
         }},
        {"watched round",
         [](ScriptedPlayer& player, Why& why) {
             if (!player.Tap("Best Round") || !player.PlayUntil([&] { return player.Shows("Watch Banner"); }, 3))
                 why = "the best round could not be watched";
             return why.empty();
         },
         [](ScriptedPlayer& player, const Holdings&, Why& why) {
             if (!Watch(player).Watching()) {
                 why = "the watch ended";
                 return false;
             }
             // A press leaves, through the fade.
             player.TapAt({ScriptedPlayer::screenWidth * 0.5f, ScriptedPlayer::screenHeight * 0.5f, 0});
             if (!player.PlayUntil([&] { return player.World().ActiveSceneIndex() == game::GameManager::MenuScene && !Watch(player).Watching(); }, 3))
                 why = "a press did not leave the watched round";
             return why.empty();
         },
         true},
    };
}

struct Event {
    std::string name;
    // Applies the event and the player's recovery; false (with why) when the game did not take it
    // as expected. `spreeGained` is what the event rightly adds to the spree.
    std::function<bool(ScriptedPlayer&, Why&, int& spreeGained)> apply;
};

std::vector<Event> Events() {
    return {
        {"pause button, then Resume",
         [](ScriptedPlayer& player, Why& why, int&) {
             // Not on this screen, or not the round's own (a press leaves a watched round).
             if (!player.PlaceOf("Pause Button") || Watch(player).Watching()) return true;
             player.Tap("Pause Button");
             if (!player.World().Paused() || !player.PlaceOf("Resume")) {
                 why = "the pause button did not bring up the resume screen";
                 return false;
             }
             return ResumeIfPaused(player, why);
         }},
        {"two fingers on two sharks",
         [](ScriptedPlayer& player, Why& why, int& spreeGained) {
             if (!Manager(player).GameStarted() || Manager(player).Frozen || player.World().Paused() ||
                 (game::PowerupManager::Instance(player.World()) && game::PowerupManager::Instance(player.World())->gunActive) ||
                 player.World().ActiveSceneIndex() != game::GameManager::RoundScene)
                 return true;  // no sharks to punch here
             std::vector<engine::Vector3> sharks;
             player.PlayUntil(
                 [&] {
                     sharks = player.SharksOnScreen();
                     return sharks.size() >= 2 && std::abs(sharks[0].x - sharks[1].x) + std::abs(sharks[0].y - sharks[1].y) > 400;
                 },
                 10);
             if (sharks.size() < 2) return true;
             std::vector<engine::Vector3> bursts;
             const int spree = Manager(player).hitSpree;
             player.TapTwoFingers(sharks[0], sharks[1]);
             player.World().ForEachFound<game::SharkKilledParticleSystem>(
                 [&](game::SharkKilledParticleSystem& burst) { bursts.push_back(burst.Object().Position()); });
             spreeGained = Manager(player).hitSpree - spree;
             if (spreeGained != 2) {
                 why = "two fingers on two sharks added " + std::to_string(spreeGained) + " to the spree";
                 return false;
             }
             // Each kill's burst under its own finger.
             const engine::Camera& camera = *player.World().MainCamera();
             for (const engine::Vector3 finger : {sharks[0], sharks[1]}) {
                 bool under = false;
                 for (const engine::Vector3 burst : bursts) {
                     const engine::Vector3 shown = camera.WorldToScreenPoint(burst);
                     under = under || std::abs(shown.x - finger.x) + std::abs(shown.y - finger.y) < 80;
                 }
                 if (!under) {
                     why = "no kill burst under the finger at " + std::to_string(static_cast<int>(finger.x)) + ", " +
                           std::to_string(static_cast<int>(finger.y)) + " (bursts at";
                     for (const engine::Vector3 burst : bursts) {
                         const engine::Vector3 shown = camera.WorldToScreenPoint(burst);
                         why += " " + std::to_string(static_cast<int>(shown.x)) + ", " + std::to_string(static_cast<int>(shown.y)) + ";";
                     }
                     why += ")";
                 }
             }
             return why.empty();
         }},
        {"pause key twice",
         [](ScriptedPlayer& player, Why& why, int&) {
             player.PressKey(ScriptedPlayer::Key::Pause);
             player.Play(0.5);
             player.PressKey(ScriptedPlayer::Key::Pause);
             if (player.World().Paused()) why = "the second press of the key did not resume";
             return why.empty();
         }},
        {"page hidden and shown",
         [](ScriptedPlayer& player, Why& why, int&) {
             player.HidePage();
             player.Play(30);
             player.ShowPage();
             player.Frame();
             return ResumeIfPaused(player, why);
         }},
        {"phone turned and back",
         [](ScriptedPlayer& player, Why& why, int&) {
             player.TurnPhone();
             player.Play(10);
             player.TurnBack();
             player.Frame();
             return ResumeIfPaused(player, why);
         }},
        {"GL context lost and restored",
         [](ScriptedPlayer& player, Why& why, int&) {
             // A watched round keeps the pauses of its record alone.
             const bool pausable = player.World().Pausable() && !Watch(player).Watching();
             player.LoseContext();
             player.Play(5);
             player.RestoreContext();
             player.Frame();
             if (pausable && !player.World().Paused()) {
                 why = "the round went on at once, not on the resume screen";
                 return false;
             }
             return ResumeIfPaused(player, why);
         }},
        {"network down and up",
         [](ScriptedPlayer& player, Why&, int&) {
             player.NetworkDown();
             player.Play(1.5);
             player.NetworkUp();
             player.Frame();
             return true;
         }},
        {"jittered frames",
         [](ScriptedPlayer& player, Why&, int&) {
             player.Clock().SetPace(scripted::FrameClock::Pace::Jittery);
             // A few frames' worth: a stall may be among them.
             for (int frame = 0; frame < 90; ++frame) player.Frame();
             player.Clock().SetPace(scripted::FrameClock::Pace::Steady);
             return true;
         }},
    };
}

// Ten quiet seconds of a round played on the player's screen, kept as the best round.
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

// Cells that fail today, as "state × event"; one that passes fails the test, so the list only shrinks.
const std::set<std::string> expectedFailures = {};

class StateEventMatrix : public ::testing::TestWithParam<std::string> {};

TEST_P(StateEventMatrix, TheGameGoesOnAndNothingIsLost) {
    const std::vector<State> states = States();
    const State* state = nullptr;
    for (const State& each : states)
        if (each.name == GetParam()) state = &each;
    ASSERT_NE(state, nullptr);
    for (const Event& event : Events()) {
        const std::string key = state->name + " x " + event.name;
        ScriptedPlayer player;
        if (state->withBestRound) KeepBestRound(player);
        Why why;
        if (!state->enter(player, why)) {
            ADD_FAILURE() << key << ": cannot reach the state: " << why;
            continue;
        }
        const Holdings before = Holdings::Of(player);
        int spreeGained = 0;
        bool held = event.apply(player, why, spreeGained);
        if (held) {
            why = Lost(before, Holdings::Of(player), spreeGained);
            held = why.empty();
        }
        if (held) held = state->goesOn(player, before, why);
        const bool expected = expectedFailures.count(key) > 0;
        if (held && expected) ADD_FAILURE() << key << " passes now: take it off the expected-failure list";
        else if (!held && !expected) ADD_FAILURE() << key << ": " << why;
        else if (!held) std::printf("[ expected ] %s: %s\n", key.c_str(), why.c_str());
    }
}

std::vector<std::string> StateNames() {
    std::vector<std::string> names;
    for (const State& state : States()) names.push_back(state.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(States, StateEventMatrix, ::testing::ValuesIn(StateNames()), [](const auto& info) {
    std::string name;
    for (const char letter : info.param) name += std::isalnum(static_cast<unsigned char>(letter)) ? letter : '_';
    return name;
});

}  // namespace
