// Cost of a whole frame with many sharks in play, and the heap allocations a steady-state frame
// makes once the pools have grown (there should be none).
#include <benchmark/benchmark.h>

#include <memory>

#include "counting_allocator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/rendering/animator.h"
#include "engine/rendering/camera.h"
#include "engine/rendering/sprite_renderer.h"
#include "game/flow/game_manager.h"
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

}  // namespace

BENCHMARK_MAIN();
