#pragma once

#include <optional>
#include <vector>

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/vector3.h"
#include "engine/ui/interface_order.h"

namespace engine {

class SceneObject;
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

    // The keyboard's focus: Tab and Shift+Tab step through the controls that a press could reach
    // now (buttons that take presses and text fields) in reading order, top row first; the arrows
    // go to the nearest one that way. A press of the pointer hides the focus ring until the next
    // key moves the focus.
    enum class FocusMove { Next, Previous, Up, Down, Left, Right };
    void MoveFocus(FocusMove move);
    // Where the focused control is drawn, while its ring shows.
    std::optional<ScreenRect> FocusRing();
    // The control the keys moved the focus to last, if it still stands.
    SceneObject* FocusedControl() const { return focus_.Get(); }
    // Where Space or Enter presses: the middle of the focused control, or, before any key has
    // moved the focus, of the control under the pointer, or else of the screen's largest
    // control (Play on the menu). The platform queues a control press there
    // (PointerInput::QueueControlPress), which the interface alone takes.
    std::optional<Vector3> FocusedButtonPoint(float pointerX, float pointerY);
    // Presses there now (for tests and tools); NoPress when the screen has no control.
    Outcome PressFocusedButton(float pointerX, float pointerY);

protected:
    void OnFrame() override;
    void OnDisabled() override;

private:
    // The topmost element under a point that catches presses, or -1 (in the collected order).
    int TopmostAt(float x, float y) const;
    // The nearest button at or above an element, or -1 (also where a text field comes first).
    int ButtonAtOrAbove(int index) const;
    // The nearest button or text field at or above an element, or -1.
    int ControlAtOrAbove(int index) const;
    // The controls a press could reach now, with the middle of what shows of each, in drawing order.
    struct Reachable {
        int index;
        SceneObject* object;
        Vector3 middle;
        ScreenRect shown;
    };
    void CollectReachable();
    int FocusedReachable() const;

    Handle<SceneObject> focus_;
    bool focusShown_ = false;
    std::vector<Reachable> reachable_;

    InterfaceOrder order_;
    Handle<TextInputField> focused_;
    Outcome outcome_ = Outcome::NoPress;
    bool taken_ = false;
};

}  // namespace engine
