#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "engine/math/vector3.h"

namespace engine {

// Presses and the pointer's screen position in pixels, origin at the bottom left. Platform
// backends (and tests) feed it; the world latches it at the start of each frame. Every press that
// arrived since the last frame is felt in this one: each new finger on a phone is a press of its
// own, a second finger while the first rests included, and several fingers that land together
// are several presses of the same frame.
//
// The primary pointer (the mouse, the first finger) is what the gun and the click bursts follow:
// PressedThisFrame() says whether any press came this frame and Position() is where the first of
// them landed (or, without a press, where the pointer last moved).
//
// A press belongs to one owner. The interface sees each press first and takes the ones that land
// on its controls (TakeForInterface); the play field (punches, shots, tap bursts) acts only on the
// presses left to it, so a tap on the pause button is never also a punch.
//
// Storage is fixed, so that no frame allocates. A frame takes at most MaxPressesPerFrame presses
// (ten fingers); more carry over to the next frame. Presses beyond MaxQueuedPresses that arrive
// before a frame runs are dropped and counted.
class PointerInput {
public:
    static constexpr std::size_t MaxPressesPerFrame = 10;
    static constexpr std::size_t MaxQueuedPresses = 32;

    void QueuePress(float x, float y);
    // A control pressed from the keyboard, at its middle: handed to the interface alone, so that
    // it is never also a punch, a shot or a flash. It leaves the pointer where it was.
    void QueueControlPress(float x, float y);
    void MoveTo(float x, float y);
    void BeginFrame();
    // Forgets the presses not felt yet (taps on a paused game).
    void DropQueued() {
        queuedCount_ = 0;
        queuedControlCount_ = 0;
    }
    // Whether presses wait for the next frame.
    bool HasQueued() const { return queuedCount_ > 0 || queuedControlCount_ > 0; }

    // Moves this frame's presses onto the grid of recorded presses (see ReferenceUnits), so that a
    // round played back from its record sees exactly the presses it saw when it was played.
    void SnapPresses(int screenWidth, int screenHeight);

    // Every press of this frame, in the order in which they arrived.
    std::span<const Vector3> Presses() const { return {frame_.data(), frameCount_}; }
    // The controls pressed from the keyboard in this frame (see QueueControlPress).
    std::span<const Vector3> ControlPresses() const { return {controlFrame_.data(), controlFrameCount_}; }
    bool PressedThisFrame() const { return frameCount_ > 0; }
    Vector3 Position() const { return position_; }

    // The interface took press `index` of this frame (a button, a field, a panel that swallows it).
    void TakeForInterface(std::size_t index) {
        if (index < frameCount_) takenByInterface_[index] = true;
    }
    bool TakenByInterface(std::size_t index) const { return index < frameCount_ && takenByInterface_[index]; }
    // Whether a press of this frame is left to the play field, and where the first of them landed.
    bool PlayFieldPressedThisFrame() const;
    Vector3 FirstPlayFieldPress() const;

    // The press that play-field code is acting on now (the finger a punch came from), so that what
    // the press causes (a kill's burst) lands under that finger; outside such an action, Position().
    Vector3 ActingPosition() const { return acting_ ? actingPress_ : position_; }
    void BeginActingOn(Vector3 press) {
        actingPress_ = press;
        acting_ = true;
    }
    void EndActing() { acting_ = false; }
    std::size_t DroppedPresses() const { return dropped_; }

private:
    // A ring of presses waiting for their frame.
    std::array<Vector3, MaxQueuedPresses> queued_{};
    std::size_t queuedFirst_ = 0;
    std::size_t queuedCount_ = 0;
    std::array<Vector3, MaxPressesPerFrame> frame_{};
    std::array<bool, MaxPressesPerFrame> takenByInterface_{};
    std::size_t frameCount_ = 0;
    Vector3 actingPress_;
    bool acting_ = false;
    // Keys come one at a time: a few per frame is plenty, and more wait for the next one.
    static constexpr std::size_t MaxControlPresses = 4;
    std::array<Vector3, MaxControlPresses> queuedControl_{};
    std::size_t queuedControlCount_ = 0;
    std::array<Vector3, MaxControlPresses> controlFrame_{};
    std::size_t controlFrameCount_ = 0;
    std::size_t dropped_ = 0;
    Vector3 position_;
    Vector3 lastMove_;
    bool moved_ = false;
};

}  // namespace engine
