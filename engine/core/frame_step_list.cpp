#include "engine/core/frame_step_list.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine {

void FrameStepList::Forget(Component& component) { std::erase(awaitingFirstFrame_, &component); }

void FrameStepList::ForgetDestroyed() {
    const auto gone = [](const Component* component) { return component->destroyed_; };
    std::erase_if(awaitingFirstFrame_, gone);
    std::erase_if(steppable_, gone);
    std::erase_if(newlySteppable_, gone);
    std::erase_if(steppableAfterWalk_, gone);
}

void FrameStepList::WalkFirstFrames() {
    firstFrameWalkNeeded_ = false;
    // Components created by a first-frame step get theirs in the same walk.
    stillAwaiting_.clear();
    for (std::size_t index = 0; index < awaitingFirstFrame_.size(); ++index) {
        Component* component = awaitingFirstFrame_[index];
        if (component->destroyed_ || component->firstFrameDone_) continue;
        if (!component->IsActiveAndEnabled()) {
            stillAwaiting_.push_back(component);
            continue;
        }
        component->firstFrameDone_ = true;
        NoteMayStep(*component);
        component->OnFirstFrame();
    }
    std::swap(awaitingFirstFrame_, stillAwaiting_);
}

void FrameStepList::NoteMayStep(Component& component) {
    if (!component.firstFrameDone_ || component.steppable_ || component.destroyed_) return;
    component.steppable_ = true;
    if (!walkingFrameSteps_) {
        newlySteppable_.push_back(&component);
        return;
    }
    // During a walk the list is in use: a component behind the one being stepped has been passed
    // (as a walk over every component would have passed it) and joins after the walk; one ahead
    // of it is stepped in this walk if it is still enabled when its turn comes.
    const std::uint64_t order = component.creationOrder_;
    if (order <= steppable_[walkPosition_]->creationOrder_) {
        steppableAfterWalk_.push_back(&component);
        return;
    }
    const auto position = std::upper_bound(steppable_.begin() + static_cast<std::ptrdiff_t>(walkPosition_) + 1, steppable_.end(), order,
                                           [](std::uint64_t wanted, const Component* each) { return wanted < each->creationOrder_; });
    steppable_.insert(position, &component);
}

void FrameStepList::MergeNewlySteppable() {
    if (newlySteppable_.empty()) return;
    const auto byCreation = [](const Component* a, const Component* b) { return a->creationOrder_ < b->creationOrder_; };
    std::sort(newlySteppable_.begin(), newlySteppable_.end(), byCreation);
    // Two buffers that take turns, so that once both have grown a merge allocates nothing.
    mergeBuffer_.clear();
    std::merge(steppable_.begin(), steppable_.end(), newlySteppable_.begin(), newlySteppable_.end(), std::back_inserter(mergeBuffer_),
               byCreation);
    std::swap(steppable_, mergeBuffer_);
    newlySteppable_.clear();
}

void FrameStepList::RunFrameSteps(bool paused) {
    MergeNewlySteppable();
    // Components created during the walk have not had their first frame, so they wait a frame.
    // Whether a component is stepped is decided when its turn comes, as steps before it may
    // enable or disable it. One that is not enabled on an active object then leaves the list
    // until it is again; the list closes up behind the walk.
    walkingFrameSteps_ = true;
    std::size_t kept = 0;
    for (walkPosition_ = 0; walkPosition_ < steppable_.size(); ++walkPosition_) {
        Component* component = steppable_[walkPosition_];
        // Component::IsActiveAndEnabled, read here without a call: every listed component has an object.
        if (!component->enabled_ || component->destroyed_ || !component->object_->IsActiveInHierarchy()) {
            component->steppable_ = false;
            continue;
        }
        steppable_[kept++] = component;
        if (!paused || component->RunsWhilePaused()) component->OnFrame();
    }
    steppable_.resize(kept);
    walkingFrameSteps_ = false;
    newlySteppable_.insert(newlySteppable_.end(), steppableAfterWalk_.begin(), steppableAfterWalk_.end());
    steppableAfterWalk_.clear();
}

}  // namespace engine
