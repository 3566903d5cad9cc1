#include "game/replay/round_watch.h"

#include <utility>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/http/http_client.h"
#include "engine/http/http_service.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/folder.h"
#include "engine/storage/preferences.h"
#include "engine/ui/panel_group.h"
#include "game/attacks/powerup_manager.h"
#include "game/effects/audio_manager.h"
#include "game/effects/fade_panel.h"
#include "game/progression/level.h"
#include "game/progression/level_info.h"
#include "game/replay/round_recorder.h"

namespace game {
namespace {

// A folder of its own for the watched round's files, outside the player's data directory (on the
// web, outside the mount that is kept in the browser's storage too).
std::string MakeScratchDirectory() { return engine::MakeTemporaryFolder("chompstop-watch-"); }

void RemoveDirectory(const std::string& path) {
    if (!path.empty()) engine::RemoveFolderTree(path);
}

}  // namespace

RoundWatch::RoundWatch(const RoundWatch& other)
    : ComponentOf(other), leaderboard(other.leaderboard), layouts(other.layouts), leaveSound(other.leaveSound), onWatchStarted(other.onWatchStarted), onWatchEnded(other.onWatchEnded) {}

void RoundWatch::OnCreate() {
    engine::World& world = GetWorld();
    // No part of any round's state: a round watched or played hashes the same with or without it.
    Object().ExcludeFromStateHash();
    for (RoundWatch* other : world.FindAll<RoundWatch>()) {
        if (other != this) {
            world.Destroy(Object());
            return;
        }
    }
    Object().KeepAcrossScenes();
    world.SceneBuildStarting.Subscribe(*this, &RoundWatch::SceneBuildStarting, "RoundWatch.SceneBuildStarting");
    world.ActiveSceneChanged.Subscribe(*this, &RoundWatch::ActiveSceneChanged, "RoundWatch.ActiveSceneChanged");
}

void RoundWatch::ActiveSceneChanged(int, int next) {
    if (watching_ && next == GameManager::RoundScene) ShowBanner();
}

// Over the round's own interface, once it is built, so that nothing of the round is found or
// ordered differently; it takes no presses (they pass through to nothing, being dropped) and is
// no part of the round's state.
void RoundWatch::ShowBanner() {
    engine::World& world = GetWorld();
    const FadePanel* curtain = world.FindFirst<FadePanel>();
    engine::SceneObject* canvas = curtain ? curtain->Object().Parent() : nullptr;
    if (!layouts || !canvas) return;
    const LayoutObjects banner = layouts->round.Get().BuildPrototype("Watch Banner", world, canvas, "Watch Banner");
    engine::SceneObject& root = banner.Object("Watch Banner");
    root.AddComponent<engine::PanelGroup>().blocksPresses = false;
    std::vector<engine::SceneObject*> pending{&root};
    while (!pending.empty()) {
        engine::SceneObject* object = pending.back();
        pending.pop_back();
        object->ExcludeFromStateHash();
        for (engine::SceneObject* child : object->Children()) pending.push_back(child);
    }
}

bool RoundWatch::HasBestRound(engine::World& world) {
    if (world.DataDirectory().empty()) return false;
    const std::optional<std::string> bytes = engine::ReadWholeFile(RoundRecorder::BestRoundPath(world));
    return bytes && RoundRecord::Decode(*bytes).has_value();
}

bool RoundWatch::IsRoundId(std::string_view text) {
    if (text.size() < 8 || text.size() > 64) return false;
    for (const char character : text) {
        const bool allowed = (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') ||
                             (character >= '0' && character <= '9') || character == '-' || character == '_';
        if (!allowed) return false;
    }
    return true;
}

std::string RoundWatch::CannotPlayNotice(std::string_view bytes, std::string_view otherwise) {
    if (!RoundRecord::OfAnotherVersion(bytes)) return std::string(otherwise);
    // A record of another format has no version this build can read: the game it came from is
    // older or newer, either way not this one. One short line, as the notice's plate holds.
    const std::optional<std::uint32_t> version = RoundRecord::SimulationVersionOf(bytes);
    if (!version) return "That round is from another version.";
    if (*version > RoundRecord::SimulationVersion) return "Update the game to watch that round.";
    return "That round is from an older version.";
}

void RoundWatch::Tell(std::string notice) {
    GetWorld().GetLog().Info("Watch: " + notice);
    notice_ = std::move(notice);
    ++noticeRevision_;
}

bool RoundWatch::WatchBestRound(Return back) {
    engine::World& world = GetWorld();
    const std::optional<std::string> bytes =
        world.DataDirectory().empty() ? std::nullopt : engine::ReadWholeFile(RoundRecorder::BestRoundPath(world));
    if (!bytes) {
        Tell("There is no best round to watch yet.");
        return false;
    }
    std::optional<RoundRecord> record = RoundRecord::Decode(*bytes);
    if (!record) {
        world.GetLog().Error("The best round cannot be played back: " + RoundRecord::Problem(*bytes));
        Tell(CannotPlayNotice(*bytes, "Your best round can't be played back."));
        return false;
    }
    return Watch(std::move(*record), back);
}

void RoundWatch::WatchBoardRound(const std::string& roundId, Return back) {
    if (watching_ || starting_ || fetching_) return;
    if (!IsRoundId(roundId)) {
        Tell("That round can't be found.");
        return;
    }
    StartRoutine("FetchRound", FetchRound(roundId, back));
}

engine::Routine RoundWatch::FetchRound(std::string roundId, Return back) {
    engine::World& world = GetWorld();
    const engine::HttpService* service = world.FindFirst<engine::HttpService>();
    const std::shared_ptr<engine::HttpClient> client = service ? service->client : nullptr;
    if (!client || !leaderboard || leaderboard->webURL.empty()) {
        world.GetLog().Error(client ? "The leaderboard address is not set" : "There is no HTTP client");
        Tell("The board can't be reached.");
        co_return;
    }
    fetching_ = true;
    const std::shared_ptr<engine::HttpRequest> request =
        client->Get(leaderboard->webURL + leaderboard->publicCode + "/replay/" + engine::HttpClient::EscapePathSegment(roundId));
    while (true) {
        client->Poll();
        if (request->IsDone()) break;
        co_await engine::WaitFrame{};
    }
    fetching_ = false;
    if (!request->Error().empty()) {
        world.GetLog().Error("The round " + roundId + " was not fetched: " + request->Error());
        Tell(request->StatusCode() == 404 ? "That round has no replay." : "The board can't be reached.");
        co_return;
    }
    std::optional<RoundRecord> record = RoundRecord::Decode(request->ResponseText());
    if (!record) {
        world.GetLog().Error("The round " + roundId + " cannot be played back: " + RoundRecord::Problem(request->ResponseText()));
        Tell(CannotPlayNotice(request->ResponseText(), "That round can't be played back."));
        co_return;
    }
    Watch(std::move(*record), back);
}

bool RoundWatch::Watch(RoundRecord record, Return back) {
    engine::World& world = GetWorld();
    // A second press while the first one's watch begins does nothing.
    if (watching_ || starting_) return false;
    const RoundRecorder* recorder = world.FindFirst<RoundRecorder>();
    if (!recorder || recorder->InRound()) {
        world.GetLog().Error(recorder ? "A round is being played" : "There is no RoundRecorder");
        Tell("That round can't be played back.");
        return false;
    }
    starting_ = true;
    back_ = back;
    // The screen fades out first, as for every scene change from the menu; by then the press's
    // own sound has ended too, as it had when the round was played.
    FadePanel* panel = world.FindFirst<FadePanel>();
    if (!panel) return Begin(std::move(record));
    panel->StartRoutine("FadeOut", panel->FadeOut([watch = engine::Handle<RoundWatch>(this), record = std::move(record)]() mutable {
        if (RoundWatch* self = watch.Get()) self->Begin(std::move(record));
    }));
    return true;
}

bool RoundWatch::Begin(RoundRecord record) {
    engine::World& world = GetWorld();
    starting_ = false;
    RoundRecorder* recorder = world.FindFirst<RoundRecorder>();
    if (!recorder || recorder->InRound()) {
        Tell("That round can't be played back.");
        return false;
    }
    const std::string scratch = MakeScratchDirectory();
    std::string error;
    const std::string levelPath = scratch + Level::FileName;
    if (scratch.empty() || !engine::WriteFileAtomically(levelPath, LevelInfo::Encode({record.level, record.experience}), &error)) {
        world.GetLog().Error("No room for a watched round's files: " + error);
        RemoveDirectory(scratch);
        Tell("That round can't be played back.");
        return false;
    }
    scratchDirectory_ = scratch;

    saved_ = Saved{};
    saved_.preferences = world.ReplacePreferences(std::make_unique<engine::Preferences>(world.GetLog()));
    saved_.dataDirectory = world.DataDirectory();
    saved_.random = world.GetRandom().GetState();
    saved_.clockTicks = world.GetClock().NowTicks();
    saved_.frameIndex = world.GetClock().FrameIndex();
    if (const GameManager* manager = GameManager::Instance(GetWorld())) saved_.game = manager->CarriedState();
    if (const PowerupManager* powerups = PowerupManager::Instance(GetWorld())) saved_.gunActive = powerups->gunActive;
    if (const auto* adverts = world.FindFirst<engine::LocalAdvertService>()) saved_.advert = adverts->CarriedState();
    saved_.keepFiles = recorder->keepFiles;
    saved_.onRoundFinished = std::move(recorder->onRoundFinished);
    recorder->onRoundFinished = nullptr;
    recorder->keepFiles = false;

    world.SetDataDirectory(scratchDirectory_);
    world.HoldScreen(record.screenWidth, record.screenHeight,
                     {.left = record.safeArea.left, .top = record.safeArea.top, .right = record.safeArea.right,
                      .bottom = record.safeArea.bottom});
    world.SetPaused(false);
    world.Input().DropQueued();
    if (onWatchStarted) onWatchStarted(record);
    recorder->PlayBack(record);
    playback_.emplace(std::move(record));

    watching_ = true;
    roundBegun_ = false;
    leaving_ = false;
    pausedAfterFrame_ = false;
    ticksWatched_ = 0;
    framesWatched_ = 0;
    // Whatever the round asks to load at its end (its own end screen, or the menu from its pause
    // screen), the watch goes back to the menu.
    world.SetSceneLoadFilter([](int requested) { return requested == GameManager::RoundScene ? requested : GameManager::MenuScene; });
    world.LoadScene(GameManager::RoundScene);
    world.SetFrameSource([watch = engine::Handle<RoundWatch>(this)]() -> std::optional<std::int64_t> {
        RoundWatch* self = watch.Get();
        return self ? self->NextFrame() : std::nullopt;
    });
    return true;
}

void RoundWatch::OnFrame() {
    if (watching_) pausedAfterFrame_ = GetWorld().Paused();
}

std::optional<std::int64_t> RoundWatch::NextFrame() {
    if (!watching_) return std::nullopt;
    engine::World& world = GetWorld();
    // The viewer's press leaves; it never reaches the round.
    if (world.Input().HasQueued()) {
        world.Input().DropQueued();
        Leave();
    }
    // On the way out the fade runs on the viewer's own time: the record's frames are done with.
    if (leaving_) return std::nullopt;
    if (world.Paused() != pausedAfterFrame_) world.SetPaused(pausedAfterFrame_);
    if (!roundBegun_) return 0;
    const std::optional<std::int64_t> ticks = playback_->NextFrame(world);
    if (!ticks) {
        // Every recorded frame has run and the round has not ended where it ended: it played
        // differently (it would have loaded its end screen by now).
        world.GetLog().Error("The watched round did not end with its record");
        Leave();
        return 0;
    }
    ticksWatched_ += *ticks;
    ++framesWatched_;
    return ticks;
}

void RoundWatch::Leave() {
    if (leaving_) return;
    leaving_ = true;
    engine::World& world = GetWorld();
    // Left as every scene is: the scene-change sound, then the fade. The watched round is held
    // still under the fade (it is thrown away after it), and nothing pauses it on the way out.
    if (GameManager* manager = GameManager::Instance(GetWorld())) {
        manager->Gameover = true;
        manager->Frozen = true;
    }
    world.SetPausable(false);
    world.SetPaused(false);
    if (AudioManager* audio = AudioManager::Instance(GetWorld()); audio && leaveSound) audio->PlaySoundEffect(leaveSound, 1);
    FadePanel* panel = world.FindFirst<FadePanel>();
    if (!panel) {
        world.LoadScene(GameManager::MenuScene);
        return;
    }
    panel->StartRoutine("FadeOut", panel->FadeOut([watch = engine::Handle<RoundWatch>(this)] {
        if (RoundWatch* self = watch.Get()) self->GetWorld().LoadScene(GameManager::MenuScene);
    }));
}

void RoundWatch::SceneBuildStarting(int, int next) {
    // Another scene change came first and took the fade with it: the watch does not start.
    if (starting_ && !watching_) starting_ = false;
    if (!watching_) return;
    if (next == GameManager::RoundScene && !roundBegun_) {
        roundBegun_ = true;
        return;
    }
    Finish();
}

void RoundWatch::Finish() {
    engine::World& world = GetWorld();
    watching_ = false;
    if (RoundRecorder* recorder = world.FindFirst<RoundRecorder>()) {
        if (roundBegun_) lastReport_ = recorder->Report();
        recorder->keepFiles = saved_.keepFiles;
        recorder->onRoundFinished = std::move(saved_.onRoundFinished);
    }
    world.SetFrameSource(nullptr);
    world.SetSceneLoadFilter(nullptr);
    world.SetPaused(false);
    world.ReleaseScreen();
    world.Input().DropQueued();
    if (saved_.preferences) world.SetPreferences(std::move(saved_.preferences));
    world.SetDataDirectory(saved_.dataDirectory);
    // The player's own state, taken from the generator, which only ever holds a valid one.
    (void)world.GetRandom().SetState(saved_.random);
    // The player's clock goes on from where it was, by the time the watch took, so that nothing
    // of theirs waiting on it (a long-lived object's routine) is put off or hurried.
    world.GetClock().Restore(saved_.clockTicks + ticksWatched_, saved_.frameIndex + framesWatched_);
    if (saved_.game)
        if (GameManager* manager = GameManager::Instance(GetWorld())) manager->RestoreCarriedState(*saved_.game);
    if (PowerupManager* powerups = PowerupManager::Instance(GetWorld())) powerups->gunActive = saved_.gunActive;
    if (saved_.advert)
        if (auto* adverts = world.FindFirst<engine::LocalAdvertService>()) adverts->RestoreCarriedState(*saved_.advert);
    RemoveDirectory(scratchDirectory_);
    scratchDirectory_.clear();
    playback_.reset();
    saved_ = Saved{};
    returnTo_ = back_;
    if (onWatchEnded) onWatchEnded();
}

}  // namespace game
