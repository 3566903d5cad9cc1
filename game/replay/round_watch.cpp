#include "game/replay/round_watch.h"

#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/http/http_client.h"
#include "engine/http/http_service.h"
#include "engine/storage/atomic_file.h"
#include "engine/ui/interface_input.h"
#include "engine/ui/panel_group.h"
#include "game/effects/audio_manager.h"
#include "game/effects/fade_panel.h"
#include "game/flow/game_manager.h"
#include "game/replay/round_recorder.h"

namespace game {
namespace {

// The frames of the fade on the way out, which the record has none of: a display's ordinary frame.
const std::int64_t viewerFrameTicks = engine::Clock::SecondsToTicks(1.0 / 60);
// A fade that cannot end (the watched world changed scenes under it) is given up after this many.
constexpr int mostLeavingFrames = 600;

// The curtain of whatever scene `world` shows, lifted again.
void LiftCurtain(engine::World& world) {
    if (FadePanel* panel = world.FindFirst<FadePanel>()) panel->StartRoutine("FadeIn", panel->FadeIn());
}

}  // namespace

RoundWatch::RoundWatch(const RoundWatch& other)
    : ComponentOf(other), engine::ShownWorld(), leaderboard(other.leaderboard), layouts(other.layouts), leaveSound(other.leaveSound),
      onWatchStarted(other.onWatchStarted), onWatchEnded(other.onWatchEnded) {}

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
}

// A watch that goes away is shown no longer.
void RoundWatch::OnDestroyed() {
    if (!playback_) return;
    if (auto* presenter = GetWorld().Services().Provider<engine::WorldPresenter>()) presenter->Withdraw(*this);
    playback_.reset();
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

bool RoundWatch::WatchBestRound() {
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
    return Watch(std::move(*record));
}

void RoundWatch::WatchBoardRound(const std::string& roundId) {
    if (Watching() || fetching_) return;
    if (!IsRoundId(roundId)) {
        Tell("That round can't be found.");
        return;
    }
    StartRoutine("FetchRound", FetchRound(roundId));
}

engine::Routine RoundWatch::FetchRound(std::string roundId) {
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
    Watch(std::move(*record));
}

bool RoundWatch::Watch(RoundRecord record) {
    engine::World& world = GetWorld();
    // A second press while the first one's watch begins does nothing.
    if (Watching()) return false;
    if (const RoundRecorder* recorder = world.FindFirst<RoundRecorder>(); recorder && recorder->InRound()) {
        world.GetLog().Error("A round is being played");
        Tell("That round can't be played back.");
        return false;
    }
    starting_ = true;
    // The screen fades out first, as for every scene change from the menu; by then the press's
    // own sound has ended too, as it had when the round was played.
    FadePanel* panel = world.FindFirst<FadePanel>();
    if (!panel) return Begin(std::move(record));
    panel->StartRoutine("FadeOut", panel->FadeOut([watch = engine::Handle<RoundWatch>(this), record = std::move(record)]() mutable {
        if (RoundWatch* self = watch.Get(); self && self->starting_) self->Begin(std::move(record));
    }));
    return true;
}

bool RoundWatch::Begin(RoundRecord record) {
    engine::World& world = GetWorld();
    starting_ = false;
    engine::WorldPresenter* presenter = world.Services().Provider<engine::WorldPresenter>();
    // The watched round moves its controls as the player's interface does, so that the record's
    // presses land where they landed.
    const engine::InterfaceInput* input = world.FindFirst<engine::InterfaceInput>();
    auto playback = std::make_unique<PlaybackWorld>(
        std::move(record), PlaybackWorld::Setup{.motions = input ? input->motions : nullptr, .scratchParent = {}, .logEcho = engine::Log::Echo::Silent});
    std::string error = presenter ? "" : "nothing here shows a watched round";
    if (!presenter || !playback->Begin(error)) {
        world.GetLog().Error("The round cannot be watched: " + error);
        Tell("That round can't be played back.");
        LiftCurtain(world);
        return false;
    }
    playback_ = std::move(playback);
    leaving_ = false;
    over_ = false;
    leavingFrames_ = 0;
    ShowBanner();
    if (!presenter->Show(*this)) {
        playback_.reset();
        world.GetLog().Error("The round cannot be watched: another world is being shown");
        Tell("That round can't be played back.");
        LiftCurtain(world);
        return false;
    }
    if (onWatchStarted) onWatchStarted(playback_->Record());
    return true;
}

void RoundWatch::SceneBuildStarting(int, int) {
    // Another scene change came first and took the fade with it: the watch does not start.
    starting_ = false;
}

// Over the round's own interface, once it is built, so that nothing of the round is found or
// ordered differently; it takes no presses (the viewer's are the watch's own) and is no part of
// the round's state.
void RoundWatch::ShowBanner() {
    engine::World& watched = playback_->World();
    const FadePanel* curtain = watched.FindFirst<FadePanel>();
    engine::SceneObject* canvas = curtain ? curtain->Object().Parent() : nullptr;
    if (!layouts || !canvas) return;
    const LayoutObjects banner = layouts->round.Get().BuildPrototype("Watch Banner", watched, canvas, "Watch Banner");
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

std::optional<std::int64_t> RoundWatch::NextFrame() {
    if (!playback_ || over_) return std::nullopt;
    if (leaving_) {
        // On the way out the fade runs on the viewer's own time: the record's frames are done with.
        const bool stillOnRound = playback_->World().ActiveSceneIndex() == GameManager::RoundScene;
        if (!stillOnRound || ++leavingFrames_ > mostLeavingFrames) return std::nullopt;
        return viewerFrameTicks;
    }
    if (const std::optional<std::int64_t> ticks = playback_->NextFrame()) return ticks;
    // The round is over: the viewer goes back to the menu, not on to the round's end screen.
    if (playback_->Ended()) return std::nullopt;
    // Every recorded frame has run and the round has not ended where it ended: it played
    // differently (it would have come to its end by now).
    GetWorld().GetLog().Error("The watched round did not end with its record");
    Leave();
    return viewerFrameTicks;
}

void RoundWatch::Pressed() {
    if (playback_ && !leaving_ && !over_) Leave();
}

void RoundWatch::Leave() {
    leaving_ = true;
    engine::World& watched = playback_->World();
    // Left as every scene is: the scene-change sound, then the fade. The watched round is held
    // still under the fade (it is thrown away after it), and nothing pauses it on the way out.
    if (GameManager* manager = GameManager::Instance(watched)) {
        manager->Gameover = true;
        manager->Frozen = true;
    }
    watched.SetPausable(false);
    watched.SetPaused(false);
    if (AudioManager* audio = AudioManager::Instance(watched); audio && leaveSound) audio->PlaySoundEffect(leaveSound, 1);
    FadePanel* panel = watched.FindFirst<FadePanel>();
    if (!panel) {
        over_ = true;
        return;
    }
    panel->StartRoutine("FadeOut", panel->FadeOut([watch = engine::Handle<RoundWatch>(this)] {
        if (RoundWatch* self = watch.Get()) self->over_ = true;
    }));
}

void RoundWatch::Closed() {
    if (!playback_) return;
    lastReport_ = playback_->Report();
    lastVerdict_ = playback_->Check();
    // A round watched to its end that came out otherwise than recorded is this build's fault.
    if (playback_->Ended() && lastVerdict_ != PlaybackWorld::Verdict::AsRecorded)
        GetWorld().GetLog().Error("The watched round: " + std::string(PlaybackWorld::Explain(lastVerdict_)));
    playback_.reset();
    leaving_ = false;
    over_ = false;
    // The menu as it was left, its curtain lifted as when a scene begins.
    LiftCurtain(GetWorld());
    if (onWatchEnded) onWatchEnded();
}

}  // namespace game
