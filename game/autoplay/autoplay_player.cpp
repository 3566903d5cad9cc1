#include "game/autoplay/autoplay_player.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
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
// A person's reaction to a shark appearing, from seeing it to the finger landing: a fifth of a
// second at the quickest, nearly half a second when busy elsewhere.
constexpr float shortestNoticeSeconds = 0.22f;
constexpr float longestNoticeSeconds = 0.45f;
// Every tap lands a little off the point aimed at (in world units; a shark is about 1.5 wide).
constexpr float aimErrorUnits = 0.2f;
// Looking over the screen is a scene search: a few times a second is plenty.
constexpr double busyCheckSeconds = 0.25;
constexpr double drainMomentSeconds = 1.6;
constexpr double secondsPerSkin = 2;
// The last round's score may still be on its way to the service: the run waits this long for it,
// in real time, which a headless run does not otherwise give a request.
constexpr std::chrono::seconds uploadPatience{10};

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

bool UploadingScore(const engine::World& world) {
    const GlobalHighscores* leaderboard = world.FindFirst<GlobalHighscores>();
    return leaderboard && leaderboard->IsRoutineRunning("UploadNewHighscore");
}

}  // namespace

void AutoplayPlayer::OnCreate() {
    // More sharks than this are never on screen at once.
    sightings_.reserve(64);
    Object().KeepAcrossScenes();
    Object().ExcludeFromStateHash();
    GetWorld().ActiveSceneChanged.Subscribe(*this, &AutoplayPlayer::ActiveSceneChanged, "AutoplayPlayer.ActiveSceneChanged");
    if (const int scene = GetWorld().ActiveSceneIndex(); scene >= 0) ActiveSceneChanged(-1, scene);
}

void AutoplayPlayer::ActiveSceneChanged(int, int next) {
    // Whatever was being done in the scene before ends with it.
    StopAllRoutines();
    if (next != GameManager::RoundScene) PutBackSkin();
    switch (next) {
        case GameManager::MenuScene: StartRoutine("PlayMenu", PlayMenu()); break;
        case GameManager::RoundScene: StartRoutine("PlayRound", PlayRound()); break;
        case GameManager::PostRoundScene:
            ++roundsFinished_;
            StartRoutine("PlayPostRound", PlayPostRound());
            break;
        default: break;
    }
}

void AutoplayPlayer::OnFrame() {
    // Through the pointer, as a player would: the press is part of the round's record, so that a
    // played-back round is resumed where this one was.
    if (!GetWorld().Paused()) return;
    if (engine::Button* resume = FindButton(GetWorld(), "Resume")) TapButton(*resume);
}

engine::Routine AutoplayPlayer::PlayMenu() {
    co_await Hesitation(0.6f, 1.2f);
    if (playsTheDaysRound && !daysRoundTried_) {
        daysRoundTried_ = true;
        StartRoutine("PlayTheDaysRound", PlayTheDaysRound());
        co_return;
    }
    // A tap that finds nothing to press is tried again at the next frame, and Play is pressed
    // again if the menu is still there a while later.
    for (;;) {
        if (TapButtonNamed("Play")) {
            co_await Hesitation(2, 3);
        } else {
            co_await engine::WaitFrame{};
        }
    }
}

engine::Routine AutoplayPlayer::PlayTheDaysRound() {
    engine::World& world = GetWorld();
    while (!TapButtonNamed("Today")) co_await engine::WaitFrame{};
    // The page is read before its Play is pressed, long enough for its picture to be taken.
    StartRoutine("Moment", MarkAfter("daily-page", settleSeconds));
    co_await engine::WaitSeconds{readingSeconds};
    const double openedAt = world.Time();
    while (world.Time() - openedAt < DailyPatienceSeconds) {
        if (TapButtonNamed("Daily Play")) {
            co_await Hesitation(2, 3);
        } else {
            co_await engine::WaitFrame{};
        }
    }
    world.GetLog().Info("Today's round is not offered; the bot plays the main board's");
    while (!TapButtonNamed("Daily Page Back")) co_await engine::WaitFrame{};
    co_await Hesitation(0.6f, 1.2f);
    StartRoutine("PlayMenu", PlayMenu());
}

engine::Routine AutoplayPlayer::PlayRound() {
    engine::World& world = GetWorld();
    GameManager* manager = GameManager::Instance(GetWorld());
    if (!manager) co_return;
    co_await Hesitation(0.6f, 1.2f);

    // The hand of cards: wait for it, take it in, pick one. Once a card is picked the hand takes
    // no more presses; a tap that landed on nothing is tried again.
    while (!HandDealt()) co_await engine::WaitFrame{};
    StartRoutine("Moment", MarkAfter("card-hand", settleSeconds));
    co_await engine::WaitSeconds{readingSeconds};
    while (!manager->GameStarted()) {
        if (HandDealt() && TapACard()) {
            co_await Hesitation(0.5f, 1.0f);
        } else {
            co_await engine::WaitFrame{};
        }
    }

    // The sharks, one tap at a time.
    const double startedAt = world.Time();
    StartRoutine("Moment", MarkBusyScreen());
    if (!skins.empty()) StartRoutine("ParadeSkins", ParadeSkins());
    bool gunTaken = false;
    bool offerAnswered = false;
    for (;;) {
        if (manager->switchingScene && !offerAnswered) {
            // A shark bit: the revive offer comes up. Read it, then take it or leave it.
            while (manager->switchingScene && !ReviveOffered()) co_await engine::WaitFrame{};
            if (!ReviveOffered()) continue;
            StartRoutine("Moment", MarkAfter("revive-offer", settleSeconds));
            co_await engine::WaitSeconds{readingSeconds};
            offerAnswered = true;
            TapButtonNamed(Choices().Range(0, 2) == 0 ? "Watch Advert" : "No Thanks");
            continue;
        }
        if (manager->Frozen || world.Time() - startedAt > giveUpAfterSeconds) {
            co_await engine::WaitFrame{};
            continue;
        }
        if (ActivateGun* gun = OfferedGun()) {
            TapWorldPoint(gun->Object().Position());
            if (!gunTaken) StartRoutine("Moment", MarkAfter("gun", settleSeconds));
            gunTaken = true;
            co_await Hesitation(0.3f, 0.5f);
            continue;
        }
        Shark* target = PickTarget();
        if (!target) {
            co_await engine::WaitFrame{};
            continue;
        }
        CameraFlash* flash = ReadyFlash();
        if (flash && target->inPosition && target->Object().LocalScale().x >= aboutToBiteScale) {
            TapWorldPoint(flash->Object().Position());
            co_await Hesitation(0.3f, 0.6f);
            continue;
        }
        engine::Vector3 aim = target->Object().Position();
        aim += engine::Vector3{Choices().Range(-aimErrorUnits, aimErrorUnits), Choices().Range(-aimErrorUnits, aimErrorUnits), 0};
        // One tap in five lands beside the shark.
        if (Choices().Range(0, 5) == 0) aim += engine::Vector3{Choices().Range(-1.0f, 1.0f), 0.9f, 0};
        TapWorldPoint(aim);
        co_await Hesitation(0.35f, 0.8f);
    }
}

engine::Routine AutoplayPlayer::PlayPostRound() {
    if (roundsFinished_ < roundsToPlay) {
        StartRoutine("Moment", MarkAfter("post-round", drainMomentSeconds));
        co_await Hesitation(0.6f, 1.2f);
        for (;;) {
            if (TapButtonNamed("Play Again")) {
                co_await Hesitation(2, 3);
            } else {
                co_await engine::WaitFrame{};
            }
        }
    }
    // The last round: watch the experience drain, then end the run once the score is sent and
    // the drain has written all of the level file.
    const auto finishingSince = std::chrono::steady_clock::now();
    co_await engine::WaitSeconds{drainMomentSeconds};
    Mark("post-round");
    while (UploadingScore(GetWorld()) && std::chrono::steady_clock::now() - finishingSince < uploadPatience) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        co_await engine::WaitFrame{};
    }
    while (Draining()) co_await engine::WaitFrame{};
    Mark("finished");
    GetWorld().Quit();
}

engine::Routine AutoplayPlayer::MarkAfter(std::string_view moment, double seconds) {
    co_await engine::WaitSeconds{seconds};
    Mark(moment);
}

engine::Routine AutoplayPlayer::MarkBusyScreen() {
    const double startedAt = GetWorld().Time();
    while (!BusyScreen() && GetWorld().Time() - startedAt < roundMomentFallbackSeconds)
        co_await engine::WaitSeconds{busyCheckSeconds};
    Mark("round");
}

engine::Routine AutoplayPlayer::ParadeSkins() {
    for (;;) {
        ShowNextSkin();
        co_await engine::WaitSeconds{secondsPerSkin};
    }
}

engine::WaitSeconds AutoplayPlayer::Hesitation(float minimum, float maximum) {
    return engine::WaitSeconds{Choices().Range(minimum, maximum)};
}

engine::Random& AutoplayPlayer::Choices() {
    // Seeded at first use: the seed is set after the component is made.
    if (!choicesSeeded_) {
        choices_.Seed(seed ^ 0x5DEECE66Dull);
        choicesSeeded_ = true;
    }
    return choices_;
}

bool AutoplayPlayer::HandDealt() const {
    const std::vector<CardOption*> cards = GetWorld().FindAll<CardOption>();
    if (cards.size() < 3) return false;
    const engine::Button* first = cards.front()->Object().GetComponentInChildren<engine::Button>();
    return first && first->AcceptsPresses();
}

bool AutoplayPlayer::ReviveOffered() const {
    const UIRevive* revive = GetWorld().FindFirst<UIRevive>();
    return revive && revive->activated;
}

ActivateGun* AutoplayPlayer::OfferedGun() const {
    const UIGunText* offer = GetWorld().FindFirst<UIGunText>();
    return offer && offer->IsOffered() ? offer->gunObject.Get() : nullptr;
}

CameraFlash* AutoplayPlayer::ReadyFlash() const {
    CameraFlash* flash = GetWorld().FindFirst<CameraFlash>();
    return flash && flash->cameraFlashes > 0 ? flash : nullptr;
}

bool AutoplayPlayer::Draining() const {
    const UIDrainExp* drain = GetWorld().FindFirst<UIDrainExp>();
    return drain && drain->Draining;
}

bool AutoplayPlayer::BusyScreen() const {
    // Skins are told apart by the sharks' names ("GoldShark(Clone)"); counting stops at the most
    // kinds a busy screen asks for.
    constexpr std::size_t mostKindsWanted = 3;
    std::array<std::string_view, mostKindsWanted> seen{};
    std::size_t kinds = 0;
    int onScreen = 0;
    GetWorld().ForEachFound<Shark>([&](Shark& shark) {
        if (!OnScreen(shark.Object().Position())) return;
        ++onScreen;
        const std::string_view name = shark.Object().Name();
        if (kinds < seen.size() && std::find(seen.begin(), seen.begin() + static_cast<long>(kinds), name) == seen.begin() + static_cast<long>(kinds))
            seen[kinds++] = name;
    });
    const std::size_t kindsWanted = std::min<std::size_t>(skins.size(), mostKindsWanted);
    return onScreen >= busyScreenSharks && kinds >= kindsWanted;
}

Shark* AutoplayPlayer::PickTarget() {
    // Half the time the player goes for the oldest shark on screen, the one closest to biting;
    // otherwise for whichever caught the eye.
    engine::World& world = GetWorld();
    Shark* oldest = nullptr;
    int onScreen = 0;
    // Only sharks the player has noticed are in the running.
    std::array<Shark*, 64> seen{};
    world.ForEachFound<Shark>([&](Shark& shark) {
        if (!OnScreen(shark.Object().Position()) || !Noticed(shark)) return;
        if (onScreen < static_cast<int>(seen.size())) seen[static_cast<std::size_t>(onScreen)] = &shark;
        ++onScreen;
        if (!oldest || shark.killTimer > oldest->killTimer) oldest = &shark;
    });
    if (onScreen < 2 || Choices().Range(0, 2) == 0) return oldest;
    const int pick = Choices().Range(0, std::min(onScreen, static_cast<int>(seen.size())));
    return seen[static_cast<std::size_t>(pick)];
}

bool AutoplayPlayer::Noticed(const Shark& shark) {
    const float onScreen = shark.SecondsOnScreen();
    if (onScreen < 0) return false;
    auto sighting = std::find_if(sightings_.begin(), sightings_.end(),
                                 [&](const Sighting& known) { return known.shark == &shark; });
    if (sighting == sightings_.end()) {
        sightings_.push_back({&shark, onScreen, 0});
        sighting = sightings_.end() - 1;
        sighting->noticeDelay = Choices().Range(shortestNoticeSeconds, longestNoticeSeconds);
    } else if (onScreen < sighting->lastSeenTimer) {
        // Back from the pool: a new shark to the player.
        sighting->noticeDelay = Choices().Range(shortestNoticeSeconds, longestNoticeSeconds);
    }
    sighting->lastSeenTimer = onScreen;
    return onScreen >= sighting->noticeDelay;
}

bool AutoplayPlayer::OnScreen(engine::Vector3 point) const {
    const engine::Camera* camera = GetWorld().MainCamera();
    if (!camera) return false;
    const engine::Vector3 screen = camera->WorldToScreenPoint(point);
    return screen.x >= 20 && screen.x <= static_cast<float>(camera->PixelWidth()) - 20 && screen.y >= 0 &&
           screen.y <= static_cast<float>(camera->PixelHeight());
}

bool AutoplayPlayer::TapACard() {
    const std::vector<CardOption*> cards = GetWorld().FindAll<CardOption>();
    CardOption* chosen = cards[static_cast<std::size_t>(Choices().Range(0, static_cast<int>(cards.size())))];
    engine::Button* press = chosen->Object().GetComponentInChildren<engine::Button>();
    return press && TapButton(*press);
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

bool AutoplayPlayer::TapButtonNamed(std::string_view objectName) {
    engine::Button* button = FindButton(GetWorld(), objectName);
    return button && TapButton(*button);
}

void AutoplayPlayer::Mark(std::string_view moment) {
    if (onMoment) onMoment(moment);
}

void AutoplayPlayer::ShowNextSkin() {
    engine::World& world = GetWorld();
    engine::Preferences& preferences = world.Prefs();
    // The recorder cannot know of the changes: this round's record would not play back.
    if (RoundRecorder* recorder = world.FindFirst<RoundRecorder>()) recorder->LeaveRoundUnkept();
    if (!skinChanged_) {
        playersSkin_ = preferences.GetString(SelectSharkType::SharkPlayerPref);
        skinChanged_ = true;
    }
    preferences.SetString(SelectSharkType::SharkPlayerPref, skins[nextSkin_ % skins.size()]);
    ++nextSkin_;
}

void AutoplayPlayer::PutBackSkin() {
    if (!skinChanged_) return;
    skinChanged_ = false;
    GetWorld().Prefs().SetString(SelectSharkType::SharkPlayerPref, playersSkin_);
}

std::optional<std::vector<std::string>> AutoplayPlayer::ParseSkins(std::string_view text) {
    std::vector<std::string> names;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view name = text.substr(0, comma);
        const std::vector<std::string>& known = SelectSharkType::SharkNames();
        if (std::find(known.begin(), known.end(), name) == known.end())
            return std::nullopt;
        names.emplace_back(name);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    if (names.empty()) return std::nullopt;
    return names;
}

}  // namespace game
