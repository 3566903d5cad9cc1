#include "game/replay/round_recorder.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "engine/adverts/local_advert_service.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/core/world_presenter.h"
#include "engine/input/reference_units.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/preferences.h"
#include "game/attacks/camera_flash.h"
#include "game/attacks/powerup_manager.h"
#include "game/cards/card_option.h"
#include "game/cards/unlock_pump_card.h"
#include "game/flow/game_manager.h"
#include "game/menus/player_settings.h"
#include "game/menus/select_background_type.h"
#include "game/menus/select_shark_type.h"
#include "game/progression/level.h"
#include "game/replay/round_start.h"

namespace game {
namespace {

// Cuts the "(Clone)" ending, so "Harpoon(Clone)" is reported as "Harpoon". A name that is nothing
// but the suffix stays whole rather than becoming empty.
std::string CardName(const CardOption& card) {
    std::string name = card.Object().Name();
    const std::string suffix = "(Clone)";
    if (name.size() > suffix.size() && name.ends_with(suffix)) name.resize(name.size() - suffix.size());
    return name;
}

// Null when the world has no such service; both callers test for that.
engine::LocalAdvertService* AdvertService(engine::World& world) { return world.FindFirst<engine::LocalAdvertService>(); }

}  // namespace

// No separator is put between directory and name, unlike the path under everyRoundDirectory in
// KeepFiles, so one of the two parts must bring it.
std::string RoundRecorder::LastRoundPath(const engine::World& world) { return world.DataDirectory() + LastRoundFileName; }
std::string RoundRecorder::BestRoundPath(const engine::World& world) { return world.DataDirectory() + BestRoundFileName; }

// Takes effect when the next round begins, so it must be called before the round scene loads.
// BeginRound leaves the record set, and later rounds start from it again.
void RoundRecorder::PlayBack(RoundRecord record) { playBack_ = std::move(record); }

bool RoundRecorder::WantsTicket() const { return !seedGiven && (!ticket_ || !ticket_->FreshAt(wallClock())); }

void RoundRecorder::TakeTicket(RoundTicket ticket) { ticket_ = std::move(ticket); }

void RoundRecorder::TakeDailyTicket(DailyTicket ticket) { dailyTicket_ = std::move(ticket); }

void RoundRecorder::PinDailyScreen() {
    engine::World& world = GetWorld();
    if (!screenPinned_) {
        deviceScreenWidth_ = world.ScreenWidth();
        deviceScreenHeight_ = world.ScreenHeight();
        deviceSafeArea_ = world.SafeArea();
    }
    screenPinned_ = true;
    if (auto* presenter = world.Services().Provider<engine::WorldPresenter>()) presenter->HoldScreen(true);
    world.SetScreenSize(DailyRound::ScreenWidth, DailyRound::ScreenHeight);
    world.SetSafeArea({});
}

void RoundRecorder::UnpinDailyScreen() {
    if (!screenPinned_) return;
    screenPinned_ = false;
    engine::World& world = GetWorld();
    // Headless there is no presenter to fit the world again: the device's screen is put back.
    world.SetScreenSize(deviceScreenWidth_, deviceScreenHeight_);
    world.SetSafeArea(deviceSafeArea_);
    if (auto* presenter = world.Services().Provider<engine::WorldPresenter>()) presenter->HoldScreen(false);
}

SpareTickets& RoundRecorder::Spares() {
    if (!sparesLoaded_) {
        spares_.Load(GetWorld().DataDirectory());
        sparesLoaded_ = true;
    }
    return spares_;
}

bool RoundRecorder::WantsSpareTicket() { return !seedGiven && Spares().WantsMore(wallClock()); }

void RoundRecorder::TakeSpareTicket(RoundTicket ticket) { Spares().Add(std::move(ticket)); }

std::size_t RoundRecorder::SpareTicketCount() { return Spares().Count(); }

// The recorder has to outlive scenes because it closes one scene's round and opens the next. Its
// own state stays out of the state hash, so what it counts cannot make a playback's hashes differ
// from the recorded ones.
void RoundRecorder::OnCreate() {
    Object().KeepAcrossScenes();
    Object().ExcludeFromStateHash();
    GetWorld().SceneBuildStarting.Subscribe(*this, &RoundRecorder::SceneBuildStarting, "RoundRecorder.SceneBuildStarting");
    GetWorld().PauseChanged.Subscribe(*this, &RoundRecorder::PauseHeard, "RoundRecorder.PauseHeard");
}

// The frame count is the index of the frame to come: after frames 0 to 2, a pause is stored for
// frame 3.
void RoundRecorder::PauseHeard(bool paused) {
    // Inside a frame the pause is the game's own (its pause button, Resume, Menu), worked by a
    // recorded press; between frames it came from outside and is an input of its own.
    if (inRound_ && !GetWorld().InFrame()) record_.pauses.push_back({record_.FrameCount(), paused});
}

// The old round must be closed first, since BeginRound overwrites the record and the report. Going
// from one round straight to another does both.
void RoundRecorder::SceneBuildStarting(int, int next) {
    if (inRound_) EndRound();
    if (next == GameManager::RoundScene) BeginRound();
}

void RoundRecorder::BeginRound() {
    engine::World& world = GetWorld();
    roundTicketId_.clear();
    roundDay_.clear();
    // A record given to PlayBack starts one round only: the round after it is the player's own.
    const std::optional<RoundRecord> start = std::exchange(playBack_, std::nullopt);
    const bool playedBackBefore = playingBack_;
    playingBack_ = start.has_value();
    if (start) {
        RestoreStart(*start);
    } else if (playedBackBefore) {
        // The round after a played-back one is the player's own: its adverts are the service's.
        if (engine::LocalAdvertService* adverts = AdvertService(world)) adverts->DrawFills();
    }
    std::optional<DailyTicket> daily = std::exchange(dailyTicket_, std::nullopt);
    if (!start && daily && !seedGiven && daily->ticket.FreshAt(wallClock())) {
        // The day's round: its seed is every player's today, and so is its screen.
        world.GetRandom().Seed(daily->ticket.seed);
        roundTicketId_ = daily->ticket.id;
        roundTicketReceived_ = daily->ticket.received;
        roundDay_ = std::move(daily->day);
        PinDailyScreen();
    }
    if (!start && roundDay_.empty() && ticket_ && !seedGiven) {
        // Nothing of the round has drawn from the random source yet: the record's state below is
        // the ticket's seed's own. A ticket is used once, and an old one not at all.
        if (ticket_->FreshAt(wallClock())) {
            world.GetRandom().Seed(ticket_->seed);
            roundTicketId_ = ticket_->id;
            roundTicketReceived_ = ticket_->received;
        }
        ticket_.reset();
    }
    if (!start && !seedGiven && roundTicketId_.empty()) {
        // Offline, or the ticket for the next round is too old: a spare one deals the round, so
        // that it still ranks once it reaches the board.
        if (const std::optional<RoundTicket> spare = Spares().Take(wallClock())) {
            world.GetRandom().Seed(spare->seed);
            roundTicketId_ = spare->id;
            roundTicketReceived_ = spare->received;
        }
    }
    if (!start && seedGiven) world.GetRandom().Seed(seed + static_cast<std::uint64_t>(roundsBegun_));
    // What the round before left in the long-lived objects is put back to the state every round
    // begins from, so that the start is made of the player's choices and the seed alone and the
    // board can build it again.
    if (!start) RoundStart::Prepare(world, RoundStart::RunsExtraDifficulty(world));
    if (!start) ++roundsBegun_;
    record_ = RoundRecord{};
    record_.seed = start ? start->seed : seed;
    record_.round = start ? start->round : roundsBegun_;
    record_.screenWidth = world.ScreenWidth();
    record_.screenHeight = world.ScreenHeight();
    if (start) {
        record_.safeArea = start->safeArea;
    } else {
        const engine::SafeAreaInsets& insets = world.SafeArea();
        record_.safeArea.left = insets.left;
        record_.safeArea.bottom = insets.bottom;
        record_.safeArea.right = insets.right;
        record_.safeArea.top = insets.top;
    }
    record_.startTicks = world.GetClock().NowTicks();
    record_.startFrameIndex = world.GetClock().FrameIndex();
    record_.random = world.GetRandom().GetState();
    const LevelInfo level = Level::GetLevelInfo(world);
    record_.level = level.Level;
    record_.experience = level.Experience;
    engine::Preferences& preferences = world.Prefs();
    record_.unlockedPump = preferences.GetInt(UnlockPumpCard::UnlockedPumpKey);
    record_.skin = preferences.GetString(SelectSharkType::SharkPlayerPref);
    record_.background = preferences.GetString(SelectBackgroundType::BackgroundPlayerPref);
    record_.reducedMotion = PlayerSettings::ReducedMotion(world);
    if (const GameManager* manager = GameManager::Instance(GetWorld())) record_.game = manager->CarriedState();
    if (const PowerupManager* powerups = PowerupManager::Instance(GetWorld())) record_.gunActive = powerups->gunActive;
    if (engine::LocalAdvertService* adverts = AdvertService(world)) {
        record_.advert = adverts->CarriedState();
        if (adverts != fillsHeardFrom_.Get()) {
            fillsHeardFrom_.Reset(adverts);
            adverts->FillAnswered.Subscribe(*this, &RoundRecorder::FillHeard, "RoundRecorder.FillHeard");
        }
    }
    record_.startHash = world.StateHash();
    record_.frames.reserve(16);
    record_.presses.reserve(512);
    // A round loaded while the game is paused starts so.
    if (world.Paused()) record_.pauses.push_back({0, true});

    report_ = RoundReport{};
    killPressPending_ = false;
    report_.round = record_.round;
    report_.seed = record_.seed;
    inRound_ = true;
    unkept_ = false;
    playStarted_ = false;
    flash_.Reset();
    lastGunActive_ = record_.gunActive;
}

void RoundRecorder::RestoreStart(const RoundRecord& start) {
    engine::World& world = GetWorld();
    world.SetScreenSize(start.screenWidth, start.screenHeight);
    world.GetClock().Restore(start.startTicks, start.startFrameIndex);
    // The reader refuses a record with a state the generator cannot hold; one made in memory with
    // such a state keeps the world's own, and plays to another end than it claims.
    (void)world.GetRandom().SetState(start.random);
    engine::Preferences& preferences = world.Prefs();
    preferences.SetInt(UnlockPumpCard::UnlockedPumpKey, start.unlockedPump);
    preferences.SetString(SelectSharkType::SharkPlayerPref, start.skin);
    preferences.SetString(SelectBackgroundType::BackgroundPlayerPref, start.background);
    PlayerSettings::SetReducedMotion(world, start.reducedMotion);
    // What the long-lived objects carry is built again, as the game builds it, from the one part
    // of it that is the player's (the pump skin's growth): whatever else a record claims was
    // carried in, it plays from the start the game makes.
    RoundStart::Prepare(world, start.game.extraDifficulty);
    if (engine::LocalAdvertService* adverts = AdvertService(world)) {
        adverts->RestoreCarriedState(start.advert);
        if (start.advertFills) {
            adverts->AnswerFillsFrom(*start.advertFills);
        } else {
            adverts->DrawFills();
        }
    }
}

void RoundRecorder::FillHeard(bool served) {
    if (inRound_ && record_.advertFills) record_.advertFills->push_back(served);
}

void RoundRecorder::OnFrame() {
    if (!inRound_) return;
    engine::World& world = GetWorld();
    const std::uint32_t frame = record_.FrameCount();
    record_.AddFrame(world.GetClock().FrameTicks());
    const engine::PointerInput& input = world.Input();
    if (input.PressedThisFrame()) {
        // The world put the presses on the grid of eighths, so these convert back without loss.
        const float scale = engine::ReferenceUnits::Scale(world.ScreenWidth(), world.ScreenHeight());
        for (const engine::Vector3& press : input.Presses()) {
            record_.presses.push_back({frame, engine::ReferenceUnits::ToSteps(press.x, scale),
                                       engine::ReferenceUnits::ToSteps(press.y, scale)});
            ++report_.taps;
        }
    }
    if (!input.ControlPresses().empty()) {
        const float scale = engine::ReferenceUnits::Scale(world.ScreenWidth(), world.ScreenHeight());
        for (const engine::Vector3& press : input.ControlPresses())
            record_.controlPresses.push_back({frame, engine::ReferenceUnits::ToSteps(press.x, scale),
                                              engine::ReferenceUnits::ToSteps(press.y, scale)});
    }

    GameManager* manager = GameManager::Instance(GetWorld());
    if (!manager || !manager->GameStarted()) return;
    if (!playStarted_) {
        // The game starts in a routine step, after every frame step: this is the frame after it,
        // before any shark can have been killed.
        playStarted_ = true;
        playStartedAt_ = world.Time();
        manager->OnSharkKilled.Subscribe(*this, &RoundRecorder::KillHeard, "RoundRecorder.KillHeard");
        world.ForEachFound<CardOption>([this](CardOption& card) {
            if (card.IsActive && report_.card.empty()) report_.card = CardName(card);
        });
        flash_.Reset(world.FindFirst<CameraFlash>());
        lastFlashes_ = flash_ ? flash_.Get()->cameraFlashes : 0;
    }
    if (const CameraFlash* flash = flash_.Get()) {
        if (flash->cameraFlashes < lastFlashes_) report_.flashesUsed += lastFlashes_ - flash->cameraFlashes;
        lastFlashes_ = flash->cameraFlashes;
    }
    const PowerupManager* powerups = PowerupManager::Instance(GetWorld());
    const bool gunActive = powerups && powerups->gunActive;
    if (gunActive && !lastGunActive_) ++report_.gunsTaken;
    lastGunActive_ = gunActive;
}

void RoundRecorder::KillHeard(float, bool clicked) {
    if (!inRound_) return;
    ++report_.kills;
    // A tap's kill comes in the frame of its press; a bite turned into a kill or a missile has none.
    engine::World& world = GetWorld();
    if (!clicked || !world.Input().PressedThisFrame()) return;
    const GameManager* manager = GameManager::Instance(GetWorld());
    if (!manager) return;
    const float timeToKill = manager->lastKillSecondsOnScreen;
    const std::uint64_t frame = world.GetClock().FrameIndex();
    if (killPressPending_ && killPressFrame_ == frame) {
        // The same press killed another shark: the press counts once, for the one seen longest.
        killPressSeconds_ = std::max(killPressSeconds_, static_cast<double>(timeToKill));
        return;
    }
    if (killPressPending_) report_.AddKillPress(killPressSeconds_);
    killPressPending_ = true;
    killPressFrame_ = frame;
    killPressSeconds_ = timeToKill;
}

void RoundRecorder::EndRound() {
    inRound_ = false;
    engine::World& world = GetWorld();
    const GameManager* manager = GameManager::Instance(GetWorld());
    if (killPressPending_) report_.AddKillPress(killPressSeconds_);
    killPressPending_ = false;
    report_.score = manager ? manager->localScore : 0;
    report_.revived = manager && manager->watchedVideo;
    report_.seconds = playStarted_ ? world.Time() - playStartedAt_ : 0;
    record_.score = report_.score;
    record_.endHash = world.StateHash();
    // The end is hashed on the day's screen; what follows the round is drawn on the device's.
    UnpinDailyScreen();
    // A change after the last frame (a round ended from outside a frame) holds for nothing of it.
    const std::uint32_t frames = record_.FrameCount();
    std::erase_if(record_.pauses, [frames](const RoundRecord::PauseChange& change) { return change.frame >= frames; });
    if (!roundTicketId_.empty()) {
        std::int64_t ticks = 0;
        for (const RoundRecord::FrameRun& run : record_.frames) ticks += run.ticks * run.count;
        const auto gameTime = std::chrono::duration<double>(engine::Clock::TicksToSeconds(ticks));
        if (wallClock() - roundTicketReceived_ < gameTime) {
            world.GetLog().Info("The round ran faster than real time; it goes to the board without its ticket");
            roundTicketId_.clear();
        }
    }
    if (keepFiles && !playingBack_ && !unkept_) KeepFiles();
    if (onRoundFinished) onRoundFinished(report_, record_);
}

void RoundRecorder::KeepFiles() {
    engine::World& world = GetWorld();
    // Without a data directory nothing is written, not even to everyRoundDirectory.
    if (world.DataDirectory().empty()) return;
    const std::string bytes = RoundRecord::Encode(record_);
    std::string error;
    // A failed write is logged and the remaining files are still tried.
    if (!engine::WriteFileAtomically(LastRoundPath(world), bytes, &error))
        world.GetLog().Error("The last round was not kept: " + error);
    // A best round that cannot be read counts as none. On an equal score the earlier best stays.
    const std::optional<std::string> bestBytes = engine::ReadWholeFile(BestRoundPath(world));
    const std::optional<RoundRecord> best = bestBytes ? RoundRecord::Decode(*bestBytes) : std::nullopt;
    // A best round of another version (or a damaged one) can no longer be watched: this one
    // takes its place.
    if (!best || record_.score > best->score) {
        if (!engine::WriteFileAtomically(BestRoundPath(world), bytes, &error))
            world.GetLog().Error("The best round was not kept: " + error);
    }
    if (!everyRoundDirectory.empty()) {
        const std::string path = everyRoundDirectory + "/round-" + std::to_string(record_.round) + ".replay";
        if (!engine::WriteFileAtomically(path, bytes, &error)) world.GetLog().Error("The round was not kept: " + error);
    }
}

}  // namespace game
