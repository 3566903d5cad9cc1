#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/math/vector3.h"

namespace engine {
class Button;
}  // namespace engine

namespace game {

class ActivateGun;
class CameraFlash;
class Shark;

// Plays the game as a person would: presses Play, picks a card after a moment's thought, taps the
// sharks on screen once it has noticed them (a reaction of 220 to 450 ms after each appears),
// never quite where they are and now and then beside them,
// takes the gun when it is offered, fires a camera flash when a shark is about to bite, accepts or
// declines the revive, waits for the experience to drain and plays again. Every tap goes through
// the pointer input, as a player's does (an interface control is tapped at the middle of its
// rectangle, so the world needs an InterfaceInput), and its choices come from a random source of
// its own: the rounds it plays are recorded and played back like anyone's. It lives on a
// persistent object, outside the simulation's state, and counts the finished rounds.
//
// Each scene is played by one routine, started as the scene begins and ended with it: PlayMenu,
// PlayRound (the hand of cards, the sharks, the gun, the flash and the revive offer) and
// PlayPostRound. Routines stand still while the world is paused, so the frame step does one thing
// only: it taps Resume on a paused round, as a player back at the screen would.
//
// For the attract mode and the screenshot tests it also names the moments worth a picture, once
// per round: "card-hand" (the full hand on the table), "round" (a busy screen), "gun" (just after
// taking the gun), "revive-offer" (the offer with its countdown), "post-round" (the experience
// draining), and "finished" once after the last round, when its score is sent and its experience
// is in the level file. It waits a moment before acting on what the pictures show, like a
// player reading the screen. With `skins` set, the sharks of a round take each skin in turn
// (a new one every two seconds), and the player's own choice of skin is put back afterwards; the
// recorder keeps no record of such a round, which a record could not play back.

class AutoplayPlayer : public engine::ComponentOf<AutoplayPlayer> {
public:
    // The world is asked to quit once this many rounds have finished (RoundRecorder reports them).
    int roundsToPlay = 1;
    std::uint64_t seed = 0;
    std::function<void(std::string_view moment)> onMoment;
    // Shark skins (template names) to parade through each round; empty keeps the player's.
    std::vector<std::string> skins;
    // "GoldShark,AntiShark" into its names; nothing when the list is empty or names a skin that
    // does not exist, so that a slip in a name is told rather than paraded as the player's own.
    static std::optional<std::vector<std::string>> ParseSkins(std::string_view text);

    // The first round is the day's: the bot opens the menu's Today's sharks and plays from there
    // once the board has dealt the day (the rounds after it are the main board's). A page that
    // offers no Play for DailyPatienceSeconds is left for the main Play.
    bool playsTheDaysRound = false;
    static constexpr double DailyPatienceSeconds = 30;

    // A round that runs this long is played no further, so that it ends by itself. Shorter for
    // a test that needs a round played at the clock's pace and cannot wait for a long one.
    double giveUpAfterSeconds = 300;

    // A tap meant for a shark under the pause button pauses the round; the bot then resumes it.
    bool RunsWhilePaused() const override { return true; }

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    void ActiveSceneChanged(int previous, int next);

    // The scenes, one routine each.
    engine::Routine PlayMenu();
    engine::Routine PlayTheDaysRound();
    engine::Routine PlayRound();
    engine::Routine PlayPostRound();
    // Beside the play: the moments' pictures and the parade of skins.
    engine::Routine MarkAfter(std::string_view moment, double seconds);
    engine::Routine MarkBusyScreen();
    engine::Routine ParadeSkins();

    // The moment's thought before the next step, for `co_await`.
    engine::WaitSeconds Hesitation(float minimum, float maximum);
    engine::Random& Choices();

    // What the player sees.
    bool HandDealt() const;
    bool ReviveOffered() const;
    ActivateGun* OfferedGun() const;
    CameraFlash* ReadyFlash() const;
    Shark* PickTarget();
    // Whether the player has had time to notice the shark since it appeared.
    bool Noticed(const Shark& shark);
    bool BusyScreen() const;
    bool OnScreen(engine::Vector3 point) const;
    bool Draining() const;

    // What the player does.
    bool TapACard();
    void TapWorldPoint(engine::Vector3 point);
    // Taps the middle of the control's rectangle on screen; false if it is not on screen or takes no presses.
    bool TapButton(engine::Button& button);
    bool TapButtonNamed(std::string_view objectName);

    void Mark(std::string_view moment);
    bool daysRoundTried_ = false;
    void ShowNextSkin();
    void PutBackSkin();

    // How long after coming on screen each shark is noticed: drawn once per shark per appearance
    // (a pooled shark that comes back has been on screen less long than when last looked at).
    struct Sighting {
        const Shark* shark = nullptr;
        float lastSeenTimer = 0;
        float noticeDelay = 0;
    };
    std::vector<Sighting> sightings_;

    engine::Random choices_;
    bool choicesSeeded_ = false;
    int roundsFinished_ = 0;
    std::size_t nextSkin_ = 0;
    std::string playersSkin_;
    bool skinChanged_ = false;
};

}  // namespace game
