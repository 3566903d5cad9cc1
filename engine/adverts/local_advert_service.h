#pragma once

// The product's own advertising service: a stand-in for a network of rewarded adverts that needs
// no network, no account and no threads. It becomes ready a short while after it is initialised,
// "plays" an advert by showing a screen object with a countdown for a few seconds, offers a skip
// control once the advert has run for a moment, and reports the outcome through the listener
// callbacks. Everything is driven by its frame step on the world's clock, so headless runs are
// deterministic.
//
// What it cannot do: it has no inventory of real adverts and never fails on its own; an advert
// fails only when it is asked to show while none is ready, or when its screen goes away (the
// service's object is deactivated) during the advert. Every placement is served by the same
// advert, so the ready callback carries an empty placement name, meaning "every placement".
//
// The whole class lives in this header so that the engine library needs no build change for it.

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/adverts/advert_service.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/state_hash.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"

namespace engine {

class LocalAdvertService : public ComponentOf<LocalAdvertService, AdvertService> {
public:
    enum class State { Uninitialized, Loading, Ready, Showing };

    // Seconds from initialising (or from the end of an advert) until the next advert is ready.
    double readyDelaySeconds = 1.5;
    // Length of one advert.
    double advertSeconds = 5;
    // The skip control works once the advert has run this long.
    double skipAfterSeconds = 1;
    // The advert's screen, shown only while an advert plays, with its countdown and skip control.
    // All optional: without them the advert still runs and reports, which is what headless runs use.
    // The screen is an object of its own (the service hides it at creation), not the service's.
    Handle<SceneObject> screen;
    Handle<Label> countdownText;
    Handle<Button> skipButton;

    State CurrentState() const { return state_; }
    bool IsShowing() const { return state_ == State::Showing; }
    // Seconds left in the advert that is playing, 0 when none is.
    double SecondsLeft() const {
        return IsShowing() ? std::max(0.0, advertSeconds - (GetWorld().Time() - shownAt_)) : 0.0;
    }
    bool CanSkip() const { return IsShowing() && GetWorld().Time() - shownAt_ >= skipAfterSeconds; }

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
        if (state_ == State::Showing) {
            // One advert at a time; the one playing goes on and reports for itself.
            NotifyDidError("an advert is already showing");
            return;
        }
        if (!IsReady(placementId)) {
            NotifyDidError("no advert is ready");
            NotifyDidFinish(placementId, ShowResult::Failed);
            return;
        }
        state_ = State::Showing;
        placement_.assign(placementId);
        shownAt_ = GetWorld().Time();
        shownSeconds_ = -1;
        SetScreenVisible(true);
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

protected:
    void OnCreate() override {
        placement_.reserve(32);
        SetScreenVisible(false);
        if (Button* button = skipButton.Get()) button->OnClick.Subscribe(*this, &LocalAdvertService::Skip, "LocalAdvertService.Skip");
    }

    void OnFrame() override {
        if (state_ == State::Loading && GetWorld().Time() >= readyAt_) {
            state_ = State::Ready;
            NotifyReady({});
        } else if (state_ == State::Showing) {
            if (GetWorld().Time() - shownAt_ >= advertSeconds)
                Finish(ShowResult::Finished);
            else
                RefreshScreen();
        }
    }

    // An advert whose screen is taken away has not been watched.
    void OnDisabled() override {
        if (state_ == State::Showing && !Object().IsDestroyed()) Finish(ShowResult::Failed);
    }

private:
    static bool IsValidGameId(std::string_view gameId) {
        return gameId.size() == 7 && std::all_of(gameId.begin(), gameId.end(), [](char c) { return c >= '0' && c <= '9'; });
    }

    void BeginLoading() {
        state_ = State::Loading;
        readyAt_ = GetWorld().Time() + readyDelaySeconds;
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

    void RefreshScreen() {
        if (Button* button = skipButton.Get()) button->interactable = CanSkip();
        // The text changes once a second, so it is rebuilt only then.
        const int seconds = static_cast<int>(std::ceil(SecondsLeft()));
        if (seconds == shownSeconds_) return;
        shownSeconds_ = seconds;
        if (Label* label = countdownText.Get()) label->text = std::to_string(seconds);
    }

    State state_ = State::Uninitialized;
    double readyAt_ = 0;
    double shownAt_ = 0;
    int shownSeconds_ = -1;
    std::string placement_;
};

}  // namespace engine
