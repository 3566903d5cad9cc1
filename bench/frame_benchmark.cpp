// Cost of a whole frame with many sharks in play, and the heap allocations a steady-state frame
// makes once the pools have grown (there should be none); the cost of the frames of a real
// round, played back from its record on the shipped scenes, and of beginning one to watch it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "counting_allocator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/ui/interface_motion_file.h"
#include "engine/storage/preferences.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/folder.h"
#include "engine/physics/box_collider.h"
#include "engine/rendering/animator.h"
#include "engine/rendering/camera.h"
#include "engine/rendering/sprite_renderer.h"
#include "game/flow/game_manager.h"
#include "game/replay/playback_world.h"
#include "game/replay/round_recorder.h"
#include "game/scenes/round_world.h"
#include "game/scenes/scenes.h"
#include "game/sharks/shark.h"

namespace {

enum class SharkActivity { Swimming, Biting };

// A round in miniature: the main camera, the game manager and `count` sharks handed out by their
// pool, either swimming slowly towards far-off spots or standing in their bite phases.
class SharkField {
public:
    SharkField(int count, SharkActivity activity) : world_({.seed = 7, .logEcho = engine::Log::Echo::Silent}) {
        engine::SceneObject& camera = world_.CreateObject("Main Camera");
        camera.SetPosition({0, 0, -10});
        camera.AddComponent<engine::Camera>();
        world_.CreateObject("GameManager").AddComponent<game::GameManager>();

        engine::SceneObject& prototype = world_.CreateTemplate("OGShark");
        prototype.AddComponent<engine::SpriteRenderer>().sprite = "OGShark";
        prototype.AddComponent<engine::Animator>();
        prototype.AddComponent<engine::AudioSource>();
        prototype.AddComponent<engine::BoxCollider>().size = {2, 1, 1};
        auto& shark = prototype.AddComponent<game::Shark>();
        // Long phases keep biting sharks biting; a swim at no speed keeps swimming sharks swimming
        // (the whole swimming step still runs every frame).
        shark.totalTimeBeforeChomp = 1e6f;
        if (activity == SharkActivity::Swimming) shark.startMoveSpeed = 0.0f;

        for (int index = 0; index < count; ++index) {
            const float side = index % 2 == 0 ? 1.0f : -1.0f;
            auto* copy = shark.GetAtPosAndRot<game::Shark>({side * 4.0f, -3.0f + (index % 60) * 0.1f, 0},
                                                           prototype.Rotation());
            if (activity == SharkActivity::Biting) copy->Object().SetPosition({0, 0, 0});
            copy->SetRoamGoal();
        }
        // Let every shark reach its steady state: swimming, or standing in a bite phase.
        for (int frame = 0; frame < 120; ++frame) world_.RunFrame(1.0 / 120.0);
    }

    void Frame() { world_.RunFrame(1.0 / 120.0); }

private:
    engine::World world_;
};

void FrameWithSharks(benchmark::State& state, SharkActivity activity) {
    SharkField field(static_cast<int>(state.range(0)), activity);
    std::uint64_t allocations = 0;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        counting_allocator::Start();
        field.Frame();
        allocations += counting_allocator::Stop();
        ++frames;
    }
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}

void BM_FrameSwimming(benchmark::State& state) { FrameWithSharks(state, SharkActivity::Swimming); }
void BM_FrameBiting(benchmark::State& state) { FrameWithSharks(state, SharkActivity::Biting); }

BENCHMARK(BM_FrameSwimming)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameBiting)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A real round: the shipped scenes, the card hand, the sharks, the gun, the flashes and the
// missiles of a recorded autoplay round, played back frame by frame as the service checks it.
class RecordedRound {
public:
    RecordedRound(const game::RoundRecord& record, const engine::InterfaceMotions& motions)
        : playback_(record, {.motions = &motions, .scratchParent = {}, .logEcho = engine::Log::Echo::Silent}) {
        if (std::string error; !playback_.Begin(error)) {
            std::fprintf(stderr, "frame_benchmark: cannot begin the recorded round: %s\n", error.c_str());
            std::abort();
        }
    }

    // False once every recorded frame has run.
    bool Frame() { return playback_.RunNextFrame(); }
    // Whether the round came to the end it was recorded with: a benchmark of a round that no
    // longer plays as recorded measures some other round.
    bool Matched() const { return playback_.Check() == game::PlaybackWorld::Verdict::AsRecorded; }

private:
    game::PlaybackWorld playback_;
};

const game::RoundRecord& FixtureRound() {
    static const game::RoundRecord record = [] {
        const std::optional<std::string> bytes = engine::ReadWholeFile(CHOMPSTOP_BENCH_FIXTURE_ROUND);
        std::optional<game::RoundRecord> decoded = bytes ? game::RoundRecord::Decode(*bytes) : std::nullopt;
        if (!decoded) {
            std::fprintf(stderr, "frame_benchmark: cannot read %s\n", CHOMPSTOP_BENCH_FIXTURE_ROUND);
            std::abort();
        }
        return *decoded;
    }();
    return record;
}

const engine::InterfaceMotions& FixtureMotions() {
    static const engine::InterfaceMotions motions = [] {
        engine::InterfaceMotions loaded;
        std::string error;
        if (!engine::LoadInterfaceMotions(CHOMPSTOP_BENCH_MOTIONS, loaded, error)) {
            std::fprintf(stderr, "frame_benchmark: cannot read the interface motions: %s\n", error.c_str());
            std::abort();
        }
        return loaded;
    }();
    return motions;
}

// One iteration is the whole round; the world's making and unmaking are left out of the time.
void BM_FrameOfRecordedRound(benchmark::State& state) {
    const game::RoundRecord& record = FixtureRound();
    double frames = 0;
    bool matched = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto round = std::make_unique<RecordedRound>(record, FixtureMotions());
        state.ResumeTiming();
        while (round->Frame()) ++frames;
        state.PauseTiming();
        matched = matched && round->Matched();
        round.reset();
        state.ResumeTiming();
    }
    // Seconds per frame, averaged over every frame the iterations ran.
    state.counters["seconds_per_frame"] = benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["frames_per_round"] = frames / static_cast<double>(state.iterations());
    state.counters["matched"] = matched ? 1 : 0;
    if (!matched) state.SetLabel("the fixture no longer plays as recorded: make it again (bench/fixtures/README.md)");
}

BENCHMARK(BM_FrameOfRecordedRound)->Unit(benchmark::kMillisecond);

// What the frame that starts watching a round spends on top of its own work: the watched round's
// world made and begun from its record (its scenes built, its start put back). Its unmaking, after
// the watch, is left out.
void BM_WatchedRoundBegins(benchmark::State& state) {
    const game::RoundRecord& record = FixtureRound();
    for (auto _ : state) {
        auto round = std::make_unique<RecordedRound>(record, FixtureMotions());
        benchmark::DoNotOptimize(round.get());
        state.PauseTiming();
        round.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_WatchedRoundBegins)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
