#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/physics/box_collider.h"
#include "engine/rendering/animator.h"
#include "game/flow/game_manager.h"
#include "game/progression/ui_hit_spree.h"
#include "game/sharks/pool.h"
#include "game/sharks/shark.h"
#include "support/test_world.h"

namespace testing_support {

// Runs actions at given game times from its frame step, that is before the routines of that frame
// resume, as a component of the round would.
class TimedActions : public engine::ComponentOf<TimedActions> {
public:
    void At(double time, std::function<void()> action) { actions_.push_back({time, std::move(action), false}); }

protected:
    void OnFrame() override {
        for (auto& action : actions_) {
            if (!action.done && GetWorld().Time() >= action.time - 1e-9) {
                action.done = true;
                action.run();
            }
        }
    }

private:
    struct Action {
        double time;
        std::function<void()> run;
        bool done;
    };
    std::vector<Action> actions_;
};

// The pieces of a round that sharks need: the main camera, the game manager, the spree display,
// a shark template and a way to put sharks into play at chosen spots.
class SharkField {
public:
    explicit SharkField(std::uint64_t seed = 1) : test(seed) {
        test.AddMainCamera();
        manager = &test.world.CreateObject("GameManager").AddComponent<game::GameManager>();
        test.world.CreateObject("Spree").AddComponent<game::UIHitSpree>();
        actions = &test.world.CreateObject("Actions").AddComponent<TimedActions>();
        engine::SceneObject& prototype = test.world.CreateTemplate("OGShark");
        prototype.AddComponent<engine::Animator>();
        prototype.AddComponent<engine::AudioSource>();
        prototype.AddComponent<engine::BoxCollider>().size = {2, 1, 1};
        sharkTemplate = &prototype.AddComponent<game::Shark>();
        test.RunFrames(1);
    }

    // A shark handed out at `x` that swims towards `goal` (arriving at once if it is already there).
    game::Shark& Spawn(float x, float goal, float y = 0) {
        game::Shark* shark =
            sharkTemplate->GetAtPosAndRot<game::Shark>({x, y, 0}, sharkTemplate->Object().Rotation());
        shark->goal = goal;
        shark->StartRoutine("MoveToX", engine::RoutineArgument(goal));
        return *shark;
    }

    std::vector<double> TimesOf(const std::string& trigger, const game::Shark& shark) const {
        return test.triggers.TimesOf(trigger, shark.animator);
    }

    TestWorld test;
    game::GameManager* manager;
    game::Shark* sharkTemplate;
    TimedActions* actions;
};

}  // namespace testing_support
