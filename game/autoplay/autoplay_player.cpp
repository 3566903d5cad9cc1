#include "game/autoplay/autoplay_player.h"

#include <algorithm>
#include <array>
#include <optional>
#include <cstdio>
#include <thread>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/rendering/camera.h"
#include "engine/storage/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/interface_input.h"
#include "engine/ui/interface_order.h"
#include "game/adverts/ui_revive.h"
#include "game/attacks/activate_gun.h"
#include "game/attacks/camera_flash.h"
#include "game/attacks/ui_gun_text.h"
#include "game/cards/card_option.h"
#include "game/flow/game_manager.h"
#include "game/highscores/global_highscores.h"
#include "game/menus/select_shark_type.h"
#include "game/progression/ui_drain_exp.h"
#include "game/replay/round_recorder.h"
#include "game/sharks/shark.h"

namespace game {
namespace {

// How much a shark has grown when its last bite phase begins (scale 1 plus 6.4 s of growth at
// the default rate): the moment to reach for the camera flash.
constexpr float aboutToBiteScale = 4.2f;
// A player takes in what appears before acting on it: the full hand, the revive offer.
constexpr double readingSeconds = 1.0;
// The moments' pictures are taken when what they show has settled.
constexpr double settleSeconds = 0.5;
// The round's picture waits for a busy screen: this many sharks in view, of several skins when
// skins are paraded, but no longer than the fallback.
constexpr int busyScreenSharks = 6;
constexpr double roundMomentFallbackSeconds = 60;
// Looking over the screen is a scene search: a few times a second is plenty.
constexpr double busyCheckSeconds = 0.25;
constexpr double drainMomentSeconds = 1.6;
constexpr double secondsPerSkin = 2;

engine::Button* FindButton(engine::World& world, std::string_view objectName) {
    engine::Button* found = nullptr;
    world.ForEachFound<engine::Button>([&](engine::Button& button) {
        if (!found && button.Object().Name() == objectName) found = &button;
    });
    return found;
}

// Where the interface draws a control, for tapping it.
std::optional<engine::ScreenRect> ButtonRect(engine::World& world, const engine::Button& button) {
    const engine::InterfaceInput* input = world.FindFirst<engine::InterfaceInput>();
    engine::InterfaceOrder order;
    order.Collect(world, input ? input->motions : nullptr);
    for (const engine::InterfaceElement& element : order.Elements()) {
        if (element.button != &button) continue;
        engine::ScreenRect rect = element.rect;
        if (element.clip) rect = rect.Intersection(*element.clip);
        if (rect.Empty()) return std::nullopt;
        return rect;
    }
    return std::nullopt;
}

}  // namespace

void AutoplayPlayer::OnCreate() {
    Object().KeepAcrossScenes();
    Object().ExcludeFromStateHash();
    GetWorld().ActiveSceneChanged.Subscribe(*this, &AutoplayPlayer::ActiveSceneChanged, "AutoplayPlayer.ActiveSceneChanged");
    scene_ = GetWorld().ActiveSceneIndex();
}

void AutoplayPlayer::ActiveSceneChanged(int, int next) {
    scene_ = next;
    Pause(0.6f, 1.2f);
    if (next == GameManager::RoundScene) {
        roundStarted_ = reviveDecided_ = false;
        handSeenAt_ = reviveSeenAt_ = gunTakenAt_ = -1;
        handMarked_ = roundMarked_ = gunMarked_ = reviveMarked_ = false;
        nextSkinAt_ = nextBusyCheckAt_ = 0;
    } else if (next == GameManager::PostRoundScene) {
        postRoundAt_ = GetWorld().Time();
        postRoundMarked_ = false;
    }
    if (next != GameManager::RoundScene) PutBackSkin();
    if (next == GameManager::PostRoundScene && !finishing_) {
        ++roundsFinished_;
        if (roundsFinished_ >= roundsToPlay) {
            finishing_ = true;
            finishingSince_ = std::chrono::steady_clock::now();
        }
    }
}

bool AutoplayPlayer::Ready() const { return GetWorld().Time() >= nextActionTime_; }

engine::Random& AutoplayPlayer::Choices() const {
    // Seeded at first use: the seed is set after the component is made.
    if (!choicesSeeded_) {
        choices_.Seed(seed ^ 0x5DEECE66Dull);
        choicesSeeded_ = true;
    }
    return choices_;
}

void AutoplayPlayer::Pause(float minimum, float maximum) {
    nextActionTime_ = GetWorld().Time() + Choices().Range(minimum, maximum);
}

void AutoplayPlayer::Mark(std::string_view moment, bool& marked) {
    if (marked) return;
    marked = true;
    if (onMoment) onMoment(moment);
}

void AutoplayPlayer::FinishUploads() {
    // The post-round scene sends the round's score as it begins; the request needs real time to
    // reach the service, which a headless run does not otherwise wait for.
    const GlobalHighscores* leaderboard = GetWorld().FindFirst<GlobalHighscores>();
    const bool sending = leaderboard && leaderboard->IsRoutineRunning("UploadNewHighscore");
    if (sending && std::chrono::steady_clock::now() - finishingSince_ < std::chrono::seconds(10)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return;
    }
    // The drain writes the level file slide by slide: the run ends once all of it is written.
    const UIDrainExp* drain = GetWorld().FindFirst<UIDrainExp>();
    if (drain && drain->Draining) return;
    Mark("finished", finishedMarked_);
    GetWorld().Quit();
}

void AutoplayPlayer::ParadeSkins() {
    engine::World& world = GetWorld();
    if (skins.empty() || world.Time() < nextSkinAt_) return;
    engine::Preferences& preferences = world.Prefs();
    // The recorder cannot know of the changes: this round's record would not play back.
    if (RoundRecorder* recorder = world.FindFirst<RoundRecorder>()) recorder->LeaveRoundUnkept();
    if (!skinChanged_) {
        playersSkin_ = preferences.GetString(SelectSharkType::SharkPlayerPref);
        skinChanged_ = true;
    }
    preferences.SetString(SelectSharkType::SharkPlayerPref, skins[nextSkin_ % skins.size()]);
    ++nextSkin_;
    nextSkinAt_ = world.Time() + secondsPerSkin;
}

void AutoplayPlayer::PutBackSkin() {
    if (!skinChanged_) return;
    skinChanged_ = false;
    GetWorld().Prefs().SetString(SelectSharkType::SharkPlayerPref, playersSkin_);
}

void AutoplayPlayer::OnFrame() {
    if (GetWorld().Paused()) {
        // Through the pointer, as a player would: the press is part of the round's record, so
        // that a played-back round is resumed where this one was.
        if (engine::Button* resume = FindButton(GetWorld(), "Resume")) TapButton(*resume);
        return;
    }
    if (scene_ == GameManager::PostRoundScene && GetWorld().Time() - postRoundAt_ >= drainMomentSeconds)
        Mark("post-round", postRoundMarked_);
    if (finishing_) {
        FinishUploads();
        return;
    }
    switch (scene_) {
        case GameManager::MenuScene: PlayMenu(); break;
        case GameManager::RoundScene: PlayRound(); break;
        case GameManager::PostRoundScene: PlayPostRound(); break;
        default: break;
    }
}

void AutoplayPlayer::PlayMenu() {
    if (!Ready()) return;
    if (engine::Button* play = FindButton(GetWorld(), "Play"); play && TapButton(*play)) Pause(2, 3);
}

void AutoplayPlayer::PlayCardPhase() {
    if (!Ready()) return;
    const std::vector<CardOption*> cards = GetWorld().FindAll<CardOption>();
    if (cards.size() < 3) return;
    // Once a card is picked the hand takes no more presses.
    engine::Button* first = cards.front()->Object().GetComponentInChildren<engine::Button>();
    if (!first || !first->AcceptsPresses()) return;
    const double now = GetWorld().Time();
    if (handSeenAt_ < 0) handSeenAt_ = now;
    if (now - handSeenAt_ >= settleSeconds) Mark("card-hand", handMarked_);
    if (now - handSeenAt_ < readingSeconds) return;
    CardOption* chosen = cards[static_cast<std::size_t>(Choices().Range(0, static_cast<int>(cards.size())))];
    // A tap that lands on nothing is tried again after a moment.
    if (engine::Button* press = chosen->Object().GetComponentInChildren<engine::Button>(); press && TapButton(*press))
        Pause(0.5f, 1.0f);
}

void AutoplayPlayer::PlayRound() {
    engine::World& world = GetWorld();
    GameManager* manager = GameManager::Instance();
    if (!manager) return;
    if (!manager->GameStarted()) {
        PlayCardPhase();
        return;
    }
    if (!roundStarted_) {
        roundStarted_ = true;
        roundStartedAt_ = world.Time();
    }
    const double now = world.Time();
    if (!roundMarked_ && now >= nextBusyCheckAt_) {
        nextBusyCheckAt_ = now + busyCheckSeconds;
        if (BusyScreen() || now - roundStartedAt_ >= roundMomentFallbackSeconds) Mark("round", roundMarked_);
    }
    if (gunTakenAt_ >= 0 && now - gunTakenAt_ >= settleSeconds) Mark("gun", gunMarked_);
    ParadeSkins();
    if (manager->switchingScene && !reviveDecided_) {
        UIRevive* revive = world.FindFirst<UIRevive>();
        if (revive && revive->activated && reviveSeenAt_ < 0) reviveSeenAt_ = now;
        if (revive && revive->activated && now - reviveSeenAt_ >= settleSeconds) Mark("revive-offer", reviveMarked_);
        if (revive && revive->activated && Ready() && now - reviveSeenAt_ >= readingSeconds) {
            reviveDecided_ = true;
            const bool watch = Choices().Range(0, 2) == 0;
            if (engine::Button* button = FindButton(world, watch ? "Watch Advert" : "No Thanks")) TapButton(*button);
        }
        return;
    }
    if (manager->Frozen || !Ready() || world.Time() - roundStartedAt_ > giveUpAfterSeconds) return;

    if (UIGunText* offer = world.FindFirst<UIGunText>(); offer && offer->IsOffered()) {
        if (ActivateGun* button = offer->gunObject.Get()) {
            TapWorldPoint(button->Object().Position());
            if (gunTakenAt_ < 0) gunTakenAt_ = now;
            Pause(0.3f, 0.5f);
            return;
        }
    }
    Shark* target = PickTarget();
    if (!target) return;
    CameraFlash* flash = world.FindFirst<CameraFlash>();
    if (flash && flash->cameraFlashes > 0 && target->inPosition && target->Object().LocalScale().x >= aboutToBiteScale) {
        TapWorldPoint(flash->Object().Position());
        Pause(0.3f, 0.6f);
        return;
    }
    engine::Vector3 aim = target->Object().Position();
    // One tap in five lands beside the shark.
    if (Choices().Range(0, 5) == 0) aim += engine::Vector3{Choices().Range(-1.0f, 1.0f), 0.9f, 0};
    TapWorldPoint(aim);
    Pause(0.35f, 0.8f);
}

bool AutoplayPlayer::BusyScreen() const {
    // Skins are told apart by the sharks' names ("GoldShark(Clone)").
    std::array<std::string_view, SelectSharkType::SharkNames.size()> seen{};
    std::size_t kinds = 0;
    int onScreen = 0;
    GetWorld().ForEachFound<Shark>([&](Shark& shark) {
        if (!OnScreen(shark.Object().Position())) return;
        ++onScreen;
        const std::string_view name = shark.Object().Name();
        if (kinds < seen.size() && std::find(seen.begin(), seen.begin() + static_cast<long>(kinds), name) == seen.begin() + static_cast<long>(kinds))
            seen[kinds++] = name;
    });
    const std::size_t kindsWanted = std::min<std::size_t>(skins.size(), 3);
    return onScreen >= busyScreenSharks && kinds >= kindsWanted;
}

Shark* AutoplayPlayer::PickTarget() const {
    // Half the time the player goes for the oldest shark on screen, the one closest to biting;
    // otherwise for whichever caught the eye.
    engine::World& world = GetWorld();
    Shark* oldest = nullptr;
    int onScreen = 0;
    world.ForEachFound<Shark>([&](Shark& shark) {
        if (!OnScreen(shark.Object().Position())) return;
        ++onScreen;
        if (!oldest || shark.killTimer > oldest->killTimer) oldest = &shark;
    });
    if (onScreen < 2 || Choices().Range(0, 2) == 0) return oldest;
    int pick = Choices().Range(0, onScreen);
    Shark* chosen = oldest;
    world.ForEachFound<Shark>([&](Shark& shark) {
        if (OnScreen(shark.Object().Position()) && pick-- == 0) chosen = &shark;
    });
    return chosen;
}

bool AutoplayPlayer::OnScreen(engine::Vector3 point) const {
    const engine::Camera* camera = GetWorld().MainCamera();
    if (!camera) return false;
    const engine::Vector3 screen = camera->WorldToScreenPoint(point);
    return screen.x >= 20 && screen.x <= static_cast<float>(camera->PixelWidth()) - 20 && screen.y >= 0 &&
           screen.y <= static_cast<float>(camera->PixelHeight());
}

void AutoplayPlayer::TapWorldPoint(engine::Vector3 point) {
    const engine::Camera* camera = GetWorld().MainCamera();
    if (!camera) return;
    const engine::Vector3 screen = camera->WorldToScreenPoint(point);
    GetWorld().Input().QueuePress(screen.x, screen.y);
}

bool AutoplayPlayer::TapButton(engine::Button& button) {
    if (!button.AcceptsPresses()) return false;
    const std::optional<engine::ScreenRect> rect = ButtonRect(GetWorld(), button);
    if (!rect) return false;
    GetWorld().Input().QueuePress(rect->x + rect->width * 0.5f, rect->y + rect->height * 0.5f);
    return true;
}

void AutoplayPlayer::PlayPostRound() {
    if (!Ready()) return;
    if (engine::Button* again = FindButton(GetWorld(), "Play Again"); again && TapButton(*again)) Pause(2, 3);
}

}  // namespace game
