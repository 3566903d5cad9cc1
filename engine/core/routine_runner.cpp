#include "engine/core/routine_runner.h"

#include <algorithm>

namespace engine {

RoutineRunner::~RoutineRunner() {
    for (Entry& entry : entries_) entry.handle.destroy();
}

void RoutineRunner::Start(std::string_view name, Routine routine) {
    Stop(name);
    Routine::Handle handle = routine.Release();
    if (!handle) return;
    handle.promise().clock = &clock_;
    entries_.push_back({std::string(name), handle});
    // By index: the first step may start other routines and move the entries.
    const std::size_t index = entries_.size() - 1;
    ++runningDepth_;
    handle.resume();
    --runningDepth_;
    if (handle.done()) entries_[index].ended = true;
    Collect();
}

void RoutineRunner::Stop(std::string_view name) {
    for (Entry& entry : entries_)
        if (entry.name == name) entry.ended = true;
    Collect();
}

bool RoutineRunner::IsRunning(std::string_view name) const {
    return std::any_of(entries_.begin(), entries_.end(), [name](const Entry& entry) { return !entry.ended && entry.name == name; });
}

bool RoutineRunner::Idle() const {
    return std::all_of(entries_.begin(), entries_.end(), [](const Entry& entry) { return entry.ended; });
}

bool RoutineRunner::IsDue(const Routine::promise_type& promise) const {
    if (clock_.FrameIndex() <= promise.waitBeganInFrame) return false;
    switch (promise.wait) {
        case Routine::Wait::Frame: return true;
        case Routine::Wait::Seconds: return clock_.NowTicks() >= promise.resumeAtTicks;
        case Routine::Wait::None: return false;
    }
    return false;
}

void RoutineRunner::Turn(double nowSeconds) {
    const double elapsed = lastTurnSeconds_ ? std::max(0.0, nowSeconds - *lastTurnSeconds_) : 0.0;
    lastTurnSeconds_ = nowSeconds;
    clock_.Advance(elapsed);
    ++runningDepth_;
    // Routines started during this walk began their waits in this frame, so none is due yet.
    const std::size_t count = entries_.size();
    for (std::size_t index = 0; index < count; ++index) {
        if (entries_[index].ended) continue;
        Routine::Handle handle = entries_[index].handle;
        if (!IsDue(handle.promise())) continue;
        handle.promise().wait = Routine::Wait::None;
        handle.resume();
        if (handle.done()) entries_[index].ended = true;
    }
    --runningDepth_;
    Collect();
}

std::optional<double> RoutineRunner::SecondsToNextTurn() const {
    std::optional<double> soonest;
    for (const Entry& entry : entries_) {
        if (entry.ended) continue;
        const Routine::promise_type& promise = entry.handle.promise();
        double seconds = 0;
        if (promise.wait == Routine::Wait::Seconds)
            seconds = std::max(0.0, Clock::TicksToSeconds(promise.resumeAtTicks - clock_.NowTicks()));
        if (!soonest || seconds < *soonest) soonest = seconds;
    }
    return soonest;
}

void RoutineRunner::Collect() {
    // A routine stopped from inside a step (its own or another's) is freed once no step runs.
    if (runningDepth_ > 0) return;
    auto kept = std::remove_if(entries_.begin(), entries_.end(), [](Entry& entry) {
        if (entry.ended) entry.handle.destroy();
        return entry.ended;
    });
    entries_.erase(kept, entries_.end());
}

}  // namespace engine
