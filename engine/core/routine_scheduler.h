#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class Clock;
class Log;
class StateHasher;

// Runs the timed routines of all components: resumes those whose wait is over in the order they were
// started, and ends them when they are stopped, finish, or their object is deactivated. A routine
// that is stopped while it is running finishes its current step and is never resumed again; its
// frame is freed at the next safe point.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Registers the routine under `name` and runs its first step now.
    void Start(Component& owner, std::string_view name, Routine routine);
    void StopNamed(Component& owner, std::string_view name);
    void StopAll(Component& owner);
    bool IsRunning(const Component& owner, std::string_view name) const;

    // Step 6 of the frame loop.
    void ResumeDue();
    // Frees the frames of ended routines; called when no routine is running.
    void Collect();

    std::size_t RunningCount() const;
    // The waits of the running routines, in the order they were started.
    void AddToStateHash(StateHasher& hasher) const;

private:
    struct Entry {
        Component* owner;
        const std::string* name;
        Routine::Handle handle;
        bool ended;
    };

    bool IsDue(const Routine::promise_type& promise) const;
    void End(Entry& entry);
    const std::string* Intern(std::string_view name);

    const Clock& clock_;
    std::vector<Entry> entries_;
    std::set<std::string, std::less<>> names_;
    int runningDepth_ = 0;
    bool hasEnded_ = false;
};

}  // namespace engine
