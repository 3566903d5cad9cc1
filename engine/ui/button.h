#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {

class PanelGroup;

// A control that raises OnClick when pressed, if it is interactable and every panel group above it
// lets presses through; then the world's ButtonPressed.
class Button : public ComponentOf<Button> {
public:
    bool interactable = true;
    Event<> OnClick;

    // Whether a press would reach the button now.
    bool AcceptsPresses() const;
    // Presses the button (the interface layer calls this for a tap inside its rectangle).
    // Returns whether the press was accepted.
    bool Press();
};

}  // namespace engine
