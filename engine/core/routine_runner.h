#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/routine.h"

namespace engine {

// Runs routines that belong to no world (a platform's start-up, for one) on a clock of their own:
// each Turn starts a new frame of that clock and resumes the routines whose wait is over, in the
// order they were started. Their waits are in no world's state, so they cannot change a round.
// The owner decides what a turn is (a task of the page's, an animation frame).
class RoutineRunner {
public:
    RoutineRunner() = default;
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;
    ~RoutineRunner();

    // Registers the routine under `name` and runs its first step now; one of that name still
    // running ends first (it is never resumed again).
    void Start(std::string_view name, Routine routine);
    void Stop(std::string_view name);
    bool IsRunning(std::string_view name) const;
    bool Idle() const;

    // A new frame of the runner's clock at `nowSeconds` (the owner's clock, which only moves
    // forward), then the routines due in it.
    void Turn(double nowSeconds);
    // How long after the last turn the next one is wanted: 0 when a routine waits for the next
    // frame, the shortest wait of those waiting for a time, nothing when none runs.
    std::optional<double> SecondsToNextTurn() const;

private:
    struct Entry {
        std::string name;
        Routine::Handle handle;
        bool ended = false;
    };

    bool IsDue(const Routine::promise_type& promise) const;
    void Collect();

    Clock clock_;
    std::optional<double> lastTurnSeconds_;
    std::vector<Entry> entries_;
    int runningDepth_ = 0;
};

}  // namespace engine
