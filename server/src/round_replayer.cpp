#include "round_replayer.h"

#include <atomic>
#include <memory>
#include <random>
#include <system_error>

#include "engine/core/world.h"
#include "engine/storage/preferences.h"
#include "game/replay/round_playback.h"
#include "game/replay/round_recorder.h"
#include "game/scenes/round_world.h"
#include "game/scenes/scene_settings.h"
#include "game/scenes/scenes.h"

namespace chompstop::server {
namespace {

// A directory of its own for one played-back round's files (the level it starts from, the
// highscores its end writes); removed when the round is done.
class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::filesystem::path& root) {
        std::error_code failure;
        std::filesystem::create_directories(root, failure);
        thread_local std::mt19937_64 names{std::random_device{}()};
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const std::filesystem::path candidate = root / ("round-" + std::to_string(names()));
            if (std::filesystem::create_directory(candidate, failure)) path_ = candidate;
        }
    }
    ~ScratchDirectory() {
        std::error_code failure;
        if (!path_.empty()) std::filesystem::remove_all(path_, failure);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

RoundReplayer::Outcome RoundReplayer::Play(const game::RoundRecord& record, std::chrono::steady_clock::time_point deadline,
                                           const std::atomic<bool>* abandon) const {
    Outcome outcome;
    const ScratchDirectory scratch(scratchRoot_);
    if (scratch.Path().empty()) {
        outcome.problem = "cannot make a directory for the round's files under " + scratchRoot_.string();
        return outcome;
    }
    engine::World world({.screenWidth = record.screenWidth, .screenHeight = record.screenHeight,
                         .seed = record.seed, .logEcho = engine::Log::Echo::Silent});
    world.SetDataDirectory(scratch.Path().string());
    // The record carries the saved state that shapes the round; nothing else is read or kept.
    world.SetPreferences(std::make_unique<engine::Preferences>(world.GetLog()));
    const game::SceneSettings settings = game::SceneSettings::Embedded(world.GetLog());
    // The objects every scene keeps, as the game has them in every build (the advert screen
    // included); the HTTP service has no client.
    game::AddRoundWorldServices(world, settings, &motions_);
    game::RegisterScenes(world, settings);

    engine::SceneObject& recorderObject = world.CreateObject("Round Recorder");
    auto& recorder = recorderObject.AddComponent<game::RoundRecorder>();
    recorder.seed = record.seed;

    game::RoundPlayback playback(record);
    if (std::string error; !playback.Begin(world, recorder, error)) {
        outcome.problem = error;
        return outcome;
    }
    // The clock is read before every frame (a look at it costs a small part of a frame), so
    // that a playback never runs a frame past its deadline, and a service stopping never waits
    // for more than the frame in hand.
    while (const std::optional<std::int64_t> ticks = playback.NextFrame(world)) {
        if (abandon && abandon->load(std::memory_order_relaxed)) {
            outcome.end = Outcome::End::Abandoned;
            return outcome;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            outcome.end = Outcome::End::TimedOut;
            return outcome;
        }
        // Nothing after the round's end is played: a record padded with idle frames costs no more
        // than its round.
        if (!recorder.InRound()) {
            outcome.end = Outcome::End::FramesAfterEnd;
            return outcome;
        }
        world.RunFrameTicks(*ticks);
    }
    const game::RoundRecord& again = recorder.Record();
    outcome.end = recorder.InRound() ? Outcome::End::DidNotEnd : Outcome::End::Finished;
    outcome.score = again.score;
    outcome.startHash = again.startHash;
    outcome.endHash = again.endHash;
    outcome.frames = again.FrameCount();
    outcome.report = recorder.Report();
    return outcome;
}

}  // namespace chompstop::server
