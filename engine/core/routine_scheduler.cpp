/*
 * Starts, resumes and ends coroutines, which record their own wait in their promise when they
 * suspend. Ending a routine only marks its entry; Collect later destroys the frame, once no
 * routine is on the call stack. The depth counter guards this, so entry indices stay valid while
 * routines start or stop one another.
 */
#include "engine/core/routine_scheduler.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/state_hash.h"

namespace engine {

void WaitSeconds::await_suspend(Routine::Handle handle) const noexcept {
    auto& promise = handle.promise();
    promise.wait = Routine::Wait::Seconds;
    // The deadline is fixed when the wait begins: a two-second wait begun at second 5 is due once
    // the clock reads 7 or more.
    promise.resumeAtTicks = promise.clock->NowTicks() + Clock::SecondsToTicks(seconds);
    promise.waitBeganInFrame = promise.clock->FrameIndex();
}

void WaitFrame::await_suspend(Routine::Handle handle) const noexcept {
    auto& promise = handle.promise();
    promise.wait = Routine::Wait::Frame;
    promise.waitBeganInFrame = promise.clock->FrameIndex();
}

// Entries own their frames, so the ones marked ended but not yet collected are destroyed here as
// well.
RoutineScheduler::~RoutineScheduler() {
    for (Entry& entry : entries_) entry.handle.destroy();
}

// Set elements do not move when others are added, so entries can hold the returned pointer while
// names_ grows.
const std::string* RoutineScheduler::Intern(std::string_view name) {
    auto found = names_.find(name);
    if (found == names_.end()) found = names_.emplace(name).first;
    return &*found;
}

void RoutineScheduler::Start(Component& owner, std::string_view name, Routine routine) {
    Routine::Handle handle = routine.Release();
    // Must be set before the first resume, because a wait reads the clock through the promise.
    handle.promise().clock = &clock_;
    entries_.push_back({&owner, Intern(name), handle, false});
    const std::size_t index = entries_.size() - 1;
    ++owner.runningRoutines_;
    // Held above zero during the step so that a nested Start does not collect and shift the
    // entries.
    ++runningDepth_;
    handle.resume();
    --runningDepth_;
    // The first step may have started other routines, so look the entry up again by index.
    if (handle.done() && !entries_[index].ended) End(entries_[index]);
    if (runningDepth_ == 0) Collect();
}

void RoutineScheduler::End(Entry& entry) {
    entry.ended = true;
    // The owner is reached here for the last time; later code checks the ended flag first. Callers
    // make the same check, so the count drops once per routine.
    --entry.owner->runningRoutines_;
    hasEnded_ = true;
}

void RoutineScheduler::StopNamed(Component& owner, std::string_view name) {
    if (owner.runningRoutines_ == 0) return;
    for (Entry& entry : entries_)
        if (!entry.ended && entry.owner == &owner && *entry.name == name) End(entry);
}

void RoutineScheduler::StopAll(Component& owner) {
    if (owner.runningRoutines_ == 0) return;
    for (Entry& entry : entries_)
        if (!entry.ended && entry.owner == &owner) End(entry);
}

bool RoutineScheduler::IsRunning(const Component& owner, std::string_view name) const {
    if (owner.runningRoutines_ == 0) return false;
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        return !entry.ended && entry.owner == &owner && *entry.name == name;
    });
}

bool RoutineScheduler::IsDue(const Routine::promise_type& promise) const {
    // Holds back even a zero-second wait until a later frame.
    if (clock_.FrameIndex() <= promise.waitBeganInFrame) return false;
    switch (promise.wait) {
        case Routine::Wait::Frame: return true;
        case Routine::Wait::Seconds: return clock_.NowTicks() >= promise.resumeAtTicks;
        case Routine::Wait::None: return false;
    }
    return false;
}

void RoutineScheduler::AddToStateHash(StateHasher& hasher) const {
    for (const Entry& entry : entries_) {
        // The ended check comes first so that the owner of an ended routine is not touched.
        if (entry.ended || entry.owner->Object().IsExcludedFromStateHash()) continue;
        const Routine::promise_type& promise = entry.handle.promise();
        hasher.Add(*entry.name);
        hasher.Add(static_cast<int>(promise.wait));
        hasher.Add(promise.resumeAtTicks);
        hasher.Add(static_cast<std::uint64_t>(promise.waitBeganInFrame));
    }
}

void RoutineScheduler::ResumeDue() {
    ++runningDepth_;
    // Routines started during this walk began their waits in this frame, so none is due yet.
    const std::size_t count = entries_.size();
    for (std::size_t index = 0; index < count; ++index) {
        if (entries_[index].ended) continue;
        // Copied out because the resumed step may start a routine, and growing the vector would
        // invalidate a reference into it.
        Routine::Handle handle = entries_[index].handle;
        if (!IsDue(handle.promise())) continue;
        // Cleared before resuming; the next wait sets it again. A routine still at None is not
        // due.
        handle.promise().wait = Routine::Wait::None;
        handle.resume();
        if (handle.done() && !entries_[index].ended) End(entries_[index]);
    }
    --runningDepth_;
    if (runningDepth_ == 0) Collect();
}

void RoutineScheduler::Collect() {
    if (!hasEnded_ || runningDepth_ > 0) return;
    hasEnded_ = false;
    // The remaining entries keep their relative order, which is the order in which they are
    // resumed.
    auto kept = std::remove_if(entries_.begin(), entries_.end(), [](const Entry& entry) {
        // A copy: the web toolchain's coroutine handle destroys only through a non-const handle.
        if (entry.ended) Routine::Handle(entry.handle).destroy();
        return entry.ended;
    });
    entries_.erase(kept, entries_.end());
}

std::size_t RoutineScheduler::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& entry) { return !entry.ended; }));
}

}  // namespace engine
