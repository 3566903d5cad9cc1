#pragma once

// The product's own advertising service: a stand-in for a network of rewarded adverts that needs
// no network, no account and no threads. It becomes ready a short while after it is initialised,
// "plays" an advert by showing a screen object with a countdown for a few seconds, offers a skip
// control once the advert has run for a moment, and reports the outcome through the listener
// callbacks. Everything is driven by its frame step on the world's clock, so headless runs are
// deterministic.
//
// How it fails, as a real network can:
//   - no fill: each advert asked for is served with the chance `fillRate` (a setting); one that is
//     not served shows the failure notice for a moment and is reported failed;
//   - a playback error, on request (Fail(), for tests and QA): the same notice, then failed;
//   - its screen goes away during the advert (destroyed or hidden by someone else), or the
//     service's own object is deactivated: reported failed at once, as nothing can be shown;
//   - asked to show while none is ready: reported failed at once.
// The advert pauses with the world: its countdown runs on the game's clock, which stands still
// while paused, and its screen steps aside for the resume screen until the world goes on, when it
// comes back where it left off.
// Every placement is served by the same advert, so the ready callback carries an empty placement
// name, meaning "every placement". The fill draws come from a generator of its own, so adverts
// never shift the game's random sequence. Whether an advert is served comes from outside the
// game, as a network's answer would: every answer is told through FillAnswered (a round's record
// keeps them), and a round played back takes its answers from its record (AnswerFillsFrom).
//
// The whole class lives in this header so that the engine library needs no build change for it.

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/adverts/advert_service.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/state_hash.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_group.h"

namespace engine {

class LocalAdvertService : public ComponentOf<LocalAdvertService, AdvertService> {
public:
    enum class State { Uninitialized, Loading, Ready, Showing, ShowingFailure };

    // Seconds from initialising (or from the end of an advert) until the next advert is ready.
    double readyDelaySeconds = 1.5;
    // Length of one advert.
    double advertSeconds = 5;
    // The skip control works once the advert has run this long.
    double skipAfterSeconds = 1;
    // How long the failure notice stays before the failure is reported.
    double failureNoticeSeconds = 1.5;
    // The share of adverts asked for that are served, 0 to 1.
    double fillRate = 1;
    std::uint64_t fillSeed = 1;

    // Raised with every answer to whether an advert asked for is served, as it is given.
    Event<bool> FillAnswered;
    // From now on the answers are these, in order, instead of the service's own draws: a round
    // played back is served exactly the adverts it was. An advert asked for after the last of them
    // is not served (a record that asks for more was not made by this game).
    void AnswerFillsFrom(std::vector<bool> answers) {
        scriptedFills_ = std::move(answers);
        nextScriptedFill_ = 0;
        scripted_ = true;
    }
    // Back to the service's own draws.
    void DrawFills() {
        scripted_ = false;
        scriptedFills_.clear();
    }

    // The advert's screen, shown only while an advert plays or its failure is told, with its
    // countdown and skip control (dimmed by `skipFade` until it works), and the two contents that
    // take turns on it. All optional: without them the advert still runs and reports, which is
    // what headless runs use. The screen is an object of its own (the service hides it at
    // creation), not the service's.
    Handle<SceneObject> screen;
    Handle<SceneObject> playingContent;
    Handle<SceneObject> failureContent;
    Handle<Label> countdownText;
    Handle<Button> skipButton;
    Handle<PanelGroup> skipFade;

    static constexpr std::string_view countdownPrefix = "Advert \xE2\x80\x94 ";
    static constexpr std::string_view countdownSuffix = " s";
    static constexpr float skipFadedAlpha = 0.4f;

    State CurrentState() const { return state_; }
    // An advert or its failure notice is on the screen.
    bool IsShowing() const { return state_ == State::Showing || state_ == State::ShowingFailure; }
    bool IsShowingFailure() const { return state_ == State::ShowingFailure; }
    // Seconds left in the advert that is playing, 0 when none is.
    double SecondsLeft() const {
        return state_ == State::Showing ? std::max(0.0, advertSeconds - (GetWorld().Time() - shownAt_)) : 0.0;
    }
    bool CanSkip() const { return state_ == State::Showing && GetWorld().Time() - shownAt_ >= skipAfterSeconds; }

    // The game's identifier is seven decimal digits; with any other the service reports an error
    // and never becomes ready. Initialising again (each scene's advert manager does) keeps an
    // advert that is loaded or playing.
    void Initialize(std::string gameId, bool testMode) override {
        (void)testMode;
        if (!IsValidGameId(gameId)) {
            GetWorld().GetLog().Error("The advertising service was given a malformed game identifier");
            NotifyDidError("malformed game identifier");
            return;
        }
        if (state_ != State::Uninitialized) return;
        BeginLoading();
    }

    bool IsReady(std::string_view placementId) const override { return state_ == State::Ready && !placementId.empty(); }

    void Show(std::string_view placementId) override {
        if (IsShowing()) {
            // One advert at a time; the one playing goes on and reports for itself.
            NotifyDidError("an advert is already showing");
            return;
        }
        if (!IsReady(placementId)) {
            NotifyDidError("no advert is ready");
            NotifyDidFinish(placementId, ShowResult::Failed);
            return;
        }
        ConnectScreen();
        placement_.assign(placementId);
        shownAt_ = GetWorld().Time();
        shownSeconds_ = -1;
        hadScreen_ = screen.Get() != nullptr;
        if (!Filled()) {
            NotifyDidError("no advert to fill the placement");
            TellFailure();
            return;
        }
        state_ = State::Showing;
        SetScreenVisible(true);
        ShowContent(true);
        RefreshScreen();
        NotifyDidStart(placement_);
    }

    // What the service carries from one round into the next (an advert ready, or when one will
    // be), for recording a round and playing it back from the same start.
    struct Carried {
        State state = State::Uninitialized;
        double readyAt = 0;
        double shownAt = 0;
        bool operator==(const Carried&) const = default;
    };
    Carried CarriedState() const { return {state_, readyAt_, shownAt_}; }
    void RestoreCarriedState(const Carried& carried) {
        state_ = carried.state;
        readyAt_ = carried.readyAt;
        shownAt_ = carried.shownAt;
        shownSeconds_ = -1;
        SetScreenVisible(state_ == State::Showing);
    }

    void AddToStateHash(StateHasher& hasher) const override {
        hasher.Add(static_cast<int>(state_));
        hasher.Add(readyAt_);
        hasher.Add(shownAt_);
    }

    // The skip control: ends the advert as skipped once skipping is allowed.
    void Skip() {
        if (CanSkip()) Finish(ShowResult::Skipped);
    }

    // Makes the advert that is playing fail, as a playback error would: the notice, then failed.
    void Fail() {
        if (state_ != State::Showing) return;
        NotifyDidError("the advert could not be played");
        TellFailure();
    }

protected:
    void OnCreate() override {
        placement_.reserve(32);
        countdown_.reserve(32);
        random_.Seed(fillSeed);
        ConnectScreen();
        GetWorld().PauseChanged.Subscribe(*this, &LocalAdvertService::PauseHeard, "LocalAdvertService.PauseHeard");
    }

    void OnFrame() override {
        // A pause felt in this frame (the pause button's press) holds the advert from now on.
        if (GetWorld().Paused()) return;
        const double now = GetWorld().Time();
        if (state_ == State::Loading && now >= readyAt_) {
            state_ = State::Ready;
            NotifyReady({});
            return;
        }
        if (!IsShowing()) return;
        // A screen that is gone or hidden shows nothing, so the advert was not watched.
        if (hadScreen_ && !ScreenShown()) {
            GetWorld().GetLog().Info("The advert's screen went away during the advert");
            Finish(ShowResult::Failed);
        } else if (state_ == State::ShowingFailure) {
            if (now - failedAt_ >= failureNoticeSeconds) Finish(ShowResult::Failed);
        } else if (now - shownAt_ >= advertSeconds) {
            Finish(ShowResult::Finished);
        } else {
            RefreshScreen();
        }
    }

    // An advert whose screen is taken away has not been watched.
    void OnDisabled() override {
        if (IsShowing() && !Object().IsDestroyed()) Finish(ShowResult::Failed);
    }

private:
    // Hidden for the pause, an advert's screen is not one that went away.
    void PauseHeard(bool paused) {
        if (paused && IsShowing()) {
            SetScreenVisible(false);
            steppedAsideForPause_ = true;
        } else if (!paused && steppedAsideForPause_) {
            steppedAsideForPause_ = false;
            if (IsShowing()) SetScreenVisible(true);
        }
    }

    static bool IsValidGameId(std::string_view gameId) {
        return gameId.size() == 7 && std::all_of(gameId.begin(), gameId.end(), [](char c) { return c >= '0' && c <= '9'; });
    }

    // The screen may be given before the service is created or after (it is built once the
    // service exists): it is hidden and its skip control bound whenever a new one is seen.
    void ConnectScreen() {
        if (screen.Get() != connectedScreen_.Get()) {
            connectedScreen_ = screen;
            if (!IsShowing()) SetScreenVisible(false);
        }
        Button* button = skipButton.Get();
        if (!button || button == connectedSkip_.Get()) return;
        connectedSkip_.Reset(button);
        button->OnClick.Subscribe(*this, &LocalAdvertService::Skip, "LocalAdvertService.Skip");
    }

    bool Filled() {
        const bool served = scripted_ ? nextScriptedFill_ < scriptedFills_.size() && scriptedFills_[nextScriptedFill_++]
                                      : Draw();
        FillAnswered.Raise(served);
        return served;
    }

    bool Draw() {
        if (fillRate >= 1) return true;
        if (fillRate <= 0) return false;
        return random_.Value() < fillRate;
    }

    bool ScreenShown() const {
        const SceneObject* object = screen.Get();
        return object && object->IsActiveInHierarchy();
    }

    void BeginLoading() {
        state_ = State::Loading;
        readyAt_ = GetWorld().Time() + readyDelaySeconds;
    }

    // The notice stays for a moment so that the player knows why nothing played; without a
    // screen there is nobody to tell, and the failure is reported at once.
    void TellFailure() {
        if (!hadScreen_) {
            state_ = State::ShowingFailure;
            Finish(ShowResult::Failed);
            return;
        }
        state_ = State::ShowingFailure;
        failedAt_ = GetWorld().Time();
        SetScreenVisible(true);
        ShowContent(false);
    }

    void Finish(ShowResult result) {
        // The state moves on first, so that hiding the screen cannot finish the advert twice, and
        // the placement is copied, so that a listener that shows the next advert cannot change it
        // under the callback.
        BeginLoading();
        SetScreenVisible(false);
        const std::string placement = placement_;
        NotifyDidFinish(placement, result);
    }

    void SetScreenVisible(bool visible) {
        if (SceneObject* object = screen.Get()) object->SetActive(visible);
    }

    void ShowContent(bool playing) {
        if (SceneObject* content = playingContent.Get()) content->SetActive(playing);
        if (SceneObject* content = failureContent.Get()) content->SetActive(!playing);
    }

    void RefreshScreen() {
        const bool canSkip = CanSkip();
        if (Button* button = skipButton.Get()) button->interactable = canSkip;
        if (PanelGroup* fade = skipFade.Get()) fade->SetAlpha(canSkip ? 1.0f : skipFadedAlpha);
        // The text changes once a second, so it is rebuilt only then, in a buffer kept for it.
        const int seconds = static_cast<int>(std::ceil(SecondsLeft()));
        if (seconds == shownSeconds_) return;
        shownSeconds_ = seconds;
        if (Label* label = countdownText.Get()) {
            countdown_.assign(countdownPrefix);
            countdown_ += std::to_string(seconds);
            countdown_ += countdownSuffix;
            label->text.assign(countdown_);
        }
    }

    State state_ = State::Uninitialized;
    double readyAt_ = 0;
    double shownAt_ = 0;
    double failedAt_ = 0;
    int shownSeconds_ = -1;
    bool hadScreen_ = false;
    bool steppedAsideForPause_ = false;
    Handle<SceneObject> connectedScreen_;
    Handle<Button> connectedSkip_;
    Random random_;
    bool scripted_ = false;
    std::vector<bool> scriptedFills_;
    std::size_t nextScriptedFill_ = 0;
    std::string placement_;
    std::string countdown_;
};

}  // namespace engine
