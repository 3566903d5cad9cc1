#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Component;

// Which components get their first-frame step and their frame steps, and in what order. Rather
// than walk every component each frame, it keeps those still awaiting their first frame and, in
// creation order, those whose first frame is done and that may be enabled on an active object.
class FrameStepList {
public:
    // A component made on a live (non-template) object awaits its first frame.
    void NoteMade(Component& component) {
        awaitingFirstFrame_.push_back(&component);
        firstFrameWalkNeeded_ = true;
    }
    // Something was activated or enabled: the next frame looks for first frames due again.
    void NoteFirstFrameWalkNeeded() { firstFrameWalkNeeded_ = true; }
    // A component whose first frame is done may now be enabled on an active object: its frame
    // steps resume.
    void NoteMayStep(Component& component);
    // A component whose object became a template no longer awaits its first frame.
    void Forget(Component& component);
    // Destroyed components leave every list (at the end of a frame).
    void ForgetDestroyed();

    // The first-frame steps of those ready for them, then the frame steps of every enabled
    // component on an active object; while paused only those that run while paused.
    void RunFirstFrameSteps() {
        // The walk is skipped while nothing has been activated, enabled or made since the last one:
        // it would find nothing ready (pooled copies put away wait here for their first frame).
        if (firstFrameWalkNeeded_) WalkFirstFrames();
    }
    void RunFrameSteps(bool paused);

private:
    void WalkFirstFrames();
    void MergeNewlySteppable();

    std::vector<Component*> awaitingFirstFrame_;
    std::vector<Component*> stillAwaiting_;
    // Whether anything awaiting its first-frame step may have become ready since the last walk.
    bool firstFrameWalkNeeded_ = false;
    // The frame steps walk this list rather than every component: in creation order, it holds every
    // component whose first frame is done and that is enabled on an active object (and some that
    // stopped being so, until the walk after). Pooled copies put away cost a frame nothing.
    std::vector<Component*> steppable_;
    // Noted outside a walk, merged in before the next one.
    std::vector<Component*> newlySteppable_;
    // Noted during a walk behind the component being stepped, so not due in this walk.
    std::vector<Component*> steppableAfterWalk_;
    std::vector<Component*> mergeBuffer_;
    bool walkingFrameSteps_ = false;
    std::size_t walkPosition_ = 0;
};

}  // namespace engine
