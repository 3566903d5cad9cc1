#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/random.h"
#include "engine/math/vector3.h"
#include "engine/ui/interface_motion.h"
#include "engine/ui/rect_transform.h"
#include "support/fake_presenter.h"
#include "support/scripted_http_client.h"
#include "support/temporary_data_directory.h"
#include "support/test_world.h"

namespace engine {
class Button;
class LocalAdvertService;
class SceneObject;
}  // namespace engine

namespace scripted {

// The lengths of the frames a display gives, on a seeded schedule: steady 60 Hz frames, or the
// frames a busy phone gives (a late frame now and then, the late callback's pair a millisecond
// after it, and now and then a long stall).
class FrameClock {
public:
    enum class Pace { Steady, Jittery };
    explicit FrameClock(std::uint64_t seed) { random_.Seed(seed); }
    void SetPace(Pace pace) { pace_ = pace; }
    // The next frame's length in seconds.
    double Next();
    // The first frame after the page comes back is one ordinary step, whatever the time away.
    void Restart() { pairDue_ = false; }

private:
    static constexpr double steady = 1.0 / 60;
    engine::Random random_;
    Pace pace_ = Pace::Steady;
    bool pairDue_ = false;
};

// A player of the shipped game, headless: the real scenes, the built-in advert service, the
// leaderboard answered by a scripted HTTP client, and only what a player has to act with. A tap
// lands where a control is drawn (found as the renderer places it, as the layout check finds it)
// or where a shark swims; a key does what the platforms' keys do; the page hidden, the phone
// turned and the GL context lost hold the frames as the page does, and pause a round from
// outside as the platform reports them; the network goes down and up through the fake. Frames
// come from a FrameClock, never from real time. A world the game asks to show (a watched round)
// is on the screen in place of the game's own, as a window or a page shows it: the player's
// taps and keys are then its controls, and what is found on the screen is found there.
class ScriptedPlayer {
public:
    enum class Key { Pause, PressFocused };

    // On a phone of `width` × `height` device pixels (a notch at the top, a home bar below).
    explicit ScriptedPlayer(std::uint64_t seed = 7, int width = screenWidth, int height = screenHeight);

    // Frames: one display frame (none while the page holds the game), or frames for `seconds`
    // of display time.
    void Frame();
    void Play(double seconds);
    // Plays until `done` holds, for at most `seconds` of display time; whether it came to hold.
    template <class Done>
    bool PlayUntil(Done done, double seconds = 30) {
        for (double passed = 0; passed < seconds; passed += lastFrame_) {
            if (done()) return true;
            Frame();
            if (held_) lastFrame_ = 1.0 / 60;
        }
        return done();
    }
    FrameClock& Clock() { return clock_; }

    // Taps where the named control is drawn (an interface control, or a button of the play field
    // where the camera shows it); false when it is not on the screen.
    bool Tap(std::string_view name);
    void TapAt(engine::Vector3 screen);
    // Two fingers landing in the same frame.
    void TapTwoFingers(engine::Vector3 first, engine::Vector3 second);
    // Where the named control is drawn, if it is on the screen now.
    std::optional<engine::ScreenRect> PlaceOf(std::string_view name);
    std::optional<engine::ScreenRect> PlaceOf(const engine::Button& button);
    // Where the sharks in play are on the screen.
    std::vector<engine::Vector3> SharksOnScreen();
    // Taps the sharks in play as they come, until the spree reaches `spree` (or `seconds` pass).
    bool PunchSharks(int spree, double seconds = 120);

    void PressKey(Key key);
    void HidePage();
    void ShowPage();
    void TurnPhone();
    void TurnBack();
    void LoseContext();
    void RestoreContext();
    void NetworkDown();
    void NetworkUp();

    // The named object is active in the scene on the screen (shown, for an interface element).
    bool Shows(std::string_view name);
    bool Held() const { return held_; }

    engine::World& World() { return test.world; }
    // The world on the screen: a shown one, else the game's own; and what is heard from it.
    engine::World& OnScreen() { return presenter.OnScreen(); }
    engine::RecordingAudioOutput& Heard() { return static_cast<engine::RecordingAudioOutput&>(OnScreen().Audio()); }
    testing_support::TestWorld test{7};
    testing_support::TemporaryDataDirectory directory;
    std::shared_ptr<testing_support::ScriptedHttpClient> board = std::make_shared<testing_support::ScriptedHttpClient>();
    engine::LocalAdvertService* adverts = nullptr;
    testing_support::FakePresenter presenter{test.world};

    // The board's answers while the network is up.
    void AnswerBoard();

    static constexpr int screenWidth = 1080, screenHeight = 2340;

    // Play, then the first card of the hand once it is dealt: the round starts.
    bool StartRound();

private:
    void UpdateHold();
    std::optional<engine::ScreenRect> PlaceOfElement(const engine::SceneObject& object);

    int width_, height_;
    engine::InterfaceMotions motions_;
    FrameClock clock_;
    double lastFrame_ = 1.0 / 60;
    bool hidden_ = false, turned_ = false, contextLost_ = false, held_ = false;
};

}  // namespace scripted
