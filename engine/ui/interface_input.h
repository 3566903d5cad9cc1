#pragma once

#include <optional>

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/vector3.h"
#include "engine/ui/interface_order.h"

namespace engine {

class TextInputField;

// Hands the presses to the interface, every press of the frame in turn. For each press it finds
// the topmost element under it that catches presses (a button, a text field, or an image that can
// be seen, where no mask above it has cut it away) and gives the press to the nearest button or
// text field at or above that element: the button is pressed, the field takes the keyboard. An
// image with no control above it (a panel's backdrop, a fading curtain) swallows the press, so
// nothing behind a modal panel is pressed through it.
//
// Each press it takes is marked as the interface's in the pointer input, so that the play field
// leaves it alone (PointerInput::TakenByInterface). Put the component on an object created before the
// play-field components (a persistent one, say), so that it runs before them in the frame.
class InterfaceInput : public ComponentOf<InterfaceInput> {
public:
    enum class Outcome {
        NoPress,        // no press in this frame
        PlayField,      // nothing of the interface under the press
        ButtonPressed,  // a button took the press and raised its click
        Refused,        // a button that takes no presses now, or a bare image, swallowed it
        FieldFocused,   // a text field took the keyboard
    };

    // What the last press of this frame did.
    Outcome LastOutcome() const { return outcome_; }
    // Whether the interface took any press of this frame.
    bool PressTakenThisFrame() const { return taken_; }
    // A paused game's resume screen is pressed through it.
    bool RunsWhilePaused() const override { return true; }

    // Keyboard input for the focused text field, from the platform (between frames).
    TextInputField* FocusedField() const { return focused_.Get(); }
    void TypeText(std::string_view utf8);
    void DeleteBackward();
    // Enter: the field ends its edit and lets the keyboard go.
    void FinishEditing();

    // The presentation's motions, so that presses find elements where they are drawn.
    const InterfaceMotions* motions = nullptr;

    // Gives a press at a screen point to the interface now, as a latched press does.
    Outcome PressAt(float x, float y);
    // Space or Enter on a computer: presses the focused button. That is the button under the
    // pointer (the one last hovered) when a press there would reach it, and otherwise the
    // screen's default button: the largest one that a press could reach now (the first in
    // drawing order among equals). NoPress when the screen has none.
    Outcome PressFocusedButton(float pointerX, float pointerY);
    // Where PressFocusedButton would press, if anywhere. A platform queues a press there, so that
    // the key's press goes through the pointer like a tap and a round's record keeps it.
    std::optional<Vector3> FocusedButtonPoint(float pointerX, float pointerY);

protected:
    void OnFrame() override;
    void OnDisabled() override;

private:
    // The topmost element under a point that catches presses, or -1 (in the collected order).
    int TopmostAt(float x, float y) const;
    // The nearest button at or above an element, or -1 (also where a text field comes first).
    int ButtonAtOrAbove(int index) const;

    InterfaceOrder order_;
    Handle<TextInputField> focused_;
    Outcome outcome_ = Outcome::NoPress;
    bool taken_ = false;
};

}  // namespace engine
