#pragma once

#include <string>

#include "engine/platform/presentation/presentation.h"
#include "engine/ui/rect_transform.h"

namespace engine {
class InterfaceInput;
class TextInputField;
}  // namespace engine

namespace engine::platform {

// The page's own text input standing in for the game's focused text field, so that phones raise
// their keyboard (name_input.pre.js makes it). It is clear and lies over the field's frame, which
// the game goes on drawing, with the field's font, size, colour and inset, in CSS pixels of the
// page; it moves whenever the field does. Its text and the field's follow each other.
class PageNameField {
public:
    // `displayFamily` and `textFamily` are the page's names for the two fonts.
    PageNameField(Presentation& presentation, std::string displayFamily, std::string textFamily);

    // Before the frame: what the player typed reaches the field, and enter ends the edit.
    void TakeTyping(InterfaceInput* input);
    // After the frame: the input follows the focus of the game's fields.
    void Follow(InterfaceInput* input);
    // From a touchend: a focus inside the gesture is what makes iOS raise the keyboard.
    static void FocusInGesture();

private:
    void Place(const TextInputField& field);

    Presentation& presentation_;
    std::string displayFamily_, textFamily_;
    // The field the input stands for; compared, never dereferenced after it changed.
    const TextInputField* shownField_ = nullptr;
    std::string shownText_;
    int shownLimit_ = 0;
    // Where the input was put, to move it only when the field moves.
    ScreenRect shownPlace_;
};

}  // namespace engine::platform
