#pragma once

#include <string>

#include "engine/core/world.h"
#include "game/flow/game_manager.h"
#include "game/replay/round_record.h"

namespace game {

// The state a round begins from. It is made from what the player chose or earned (the skin, the
// sea, the level, reduced motion, the screen) and the seed the round is dealt from, and from
// nothing else: not from the round before it, nor from how long the menu ran. So whoever holds a
// record and the seed of its ticket can rebuild its start and tell a start the game makes from
// one made up.
//
// Each part of a record's start is one of three kinds:
// - rebuilt: what the long-lived objects carry into the round (GameManager::Carried, the gun) is
//   the state below, whatever the round before left; the random source is the dealing seed's.
// - bounded: the player's choices and the outside world's answers, which the board cannot know
//   but which a game produces only within limits (a skin or a sea the level has opened, the
//   experience of the level, a screen of a device's shape, the advertising service's state, the
//   clock and the frame count).
// - inputs: the frames, the presses, the pauses and the advertising service's answers, which the
//   board plays and judges by its own rules.
// The session seed and the round's number only label the round's report.
class RoundStart {
public:
    // The pump skin, once played, doubles every kill's difficulty for the rest of the run
    // (SharkSpawner), so a round may start with either factor: 1, or 2 after the pump skin.
    static GameManager::Carried CarriedFor(float extraDifficulty);

    // Puts the world's long-lived objects into the state every round begins from, with the
    // difficulty growth given. The game calls it as the round scene begins to be built, before the
    // round's start is noted, with the growth the run has; a playback calls it with the record's,
    // so that what a record claims was carried in is never what it plays from.
    static void Prepare(engine::World& world, float extraDifficulty);
    // The growth the world's run has now: 2 once the pump skin has been played, else 1.
    static float RunsExtraDifficulty(const engine::World& world);

    // Why the record's start is not one that the game begins a round from, naming the part that
    // differs; empty when it is one.
    static std::string Problem(const RoundRecord& record);
};

}  // namespace game
