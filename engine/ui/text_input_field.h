#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {

// A one-line text entry. On phones the platform raises the soft keyboard when it is focused.
class TextInputField : public ComponentOf<TextInputField> {
public:
    // Text kept at most, counted as a browser's input counts its length: in 16-bit text units, so a
    // character beyond the basic plane counts two. 0 means no limit.
    int characterLimit = 0;
    std::string placeholder;
    Event<const std::string&> OnValueChanged;
    Event<const std::string&> OnEndEdit;

    const std::string& Text() const { return text_; }
    // Sets the text, cut to the limit (never inside a UTF-8 character), and raises OnValueChanged
    // if it changed.
    void SetText(const std::string& text);
    // The player has finished editing (pressed enter or left the field).
    void EndEdit() { OnEndEdit.Raise(text_); }

private:
    std::string text_;
};

}  // namespace engine
