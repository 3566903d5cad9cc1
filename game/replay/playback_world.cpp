#include "game/replay/playback_world.h"

#include <memory>
#include <utility>

#include "engine/core/scene_object.h"
#include "engine/storage/folder.h"
#include "engine/storage/preferences.h"
#include "game/scenes/round_world.h"
#include "game/scenes/scene_settings.h"
#include "game/scenes/scenes.h"

namespace game {

PlaybackWorld::ScratchFolder::ScratchFolder(const std::string& parent)
    : path_(parent.empty() ? engine::MakeTemporaryFolder("chompstop-replay-") : engine::MakeTemporaryFolderIn(parent, "round-")) {}

PlaybackWorld::ScratchFolder::~ScratchFolder() {
    if (!path_.empty()) engine::RemoveFolderTree(path_);
}

PlaybackWorld::PlaybackWorld(RoundRecord record, Setup setup)
    : setup_(std::move(setup)),
      playback_(std::move(record)),
      scratch_(setup_.scratchParent),
      world_({.screenWidth = playback_.Record().screenWidth,
              .screenHeight = playback_.Record().screenHeight,
              .seed = playback_.Record().seed,
              .logEcho = setup_.logEcho}),
      frameCount_(playback_.Record().FrameCount()) {}

// The world goes first (its members are destroyed after this body), then the folder.
PlaybackWorld::~PlaybackWorld() = default;

bool PlaybackWorld::Begin(std::string& error) {
    if (begun_) {
        error = "the round has begun already";
        return false;
    }
    if (scratch_.Path().empty()) {
        error = "cannot make a folder for the round's files";
        return false;
    }
    begun_ = true;
    world_.SetDataDirectory(scratch_.Path());
    world_.SetPreferences(std::make_unique<engine::Preferences>(world_.GetLog()));
    const SceneSettings settings = SceneSettings::Embedded(world_.GetLog());
    // The objects every scene keeps, as the game has them in every build; the HTTP service has
    // no client, since a round played again talks to no one.
    AddRoundWorldServices(world_, settings, setup_.motions);
    RegisterScenes(world_, settings);
    engine::SceneObject& recorderObject = world_.CreateObject("Round Recorder");
    RoundRecorder& recorder = recorderObject.AddComponent<RoundRecorder>();
    recorder.seed = playback_.Record().seed;
    recorder.onRoundFinished = [this](const RoundReport& report, const RoundRecord& record) {
        if (!finished_) finished_ = Finished{report, record};
    };
    recorder_.Reset(&recorder);
    return playback_.Begin(world_, recorder, error);
}

std::optional<std::int64_t> PlaybackWorld::NextFrame() {
    if (!begun_ || finished_) return std::nullopt;
    return playback_.NextFrame(world_);
}

bool PlaybackWorld::RunNextFrame() {
    const std::optional<std::int64_t> ticks = NextFrame();
    if (!ticks) return false;
    world_.RunFrameTicks(*ticks);
    return true;
}

void PlaybackWorld::RunToEnd() {
    while (RunNextFrame()) {
    }
}

const RoundRecorder& PlaybackWorld::TheRecorder() const {
    // Made in Begin and kept across every scene change, so it lives as long as the world.
    return *recorder_.Get();
}

const RoundRecord& PlaybackWorld::Replayed() const {
    static const RoundRecord none{};
    if (finished_) return finished_->record;
    return recorder_ ? TheRecorder().Record() : none;
}

const RoundReport& PlaybackWorld::Report() const {
    static const RoundReport none{};
    if (finished_) return finished_->report;
    return recorder_ ? TheRecorder().Report() : none;
}

PlaybackWorld::Verdict PlaybackWorld::Check() const {
    if (!finished_) return Verdict::DidNotEnd;
    const RoundRecord& again = finished_->record;
    const RoundRecord& original = playback_.Record();
    if (again.startHash != original.startHash) return Verdict::OtherStart;
    if (again.endHash != original.endHash || again.FrameCount() != original.FrameCount()) return Verdict::PlayedDifferently;
    return Verdict::AsRecorded;
}

std::string_view PlaybackWorld::Explain(Verdict verdict) {
    switch (verdict) {
        case Verdict::AsRecorded: return "the round played as it was recorded";
        case Verdict::OtherStart: return "the round began from another state than the one recorded";
        case Verdict::PlayedDifferently: return "the round played differently from the one recorded";
        case Verdict::DidNotEnd: return "the round did not end";
    }
    return "";
}

}  // namespace game
