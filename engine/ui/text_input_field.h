#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {

// A one-line text entry. On phones the platform raises the soft keyboard when it is focused.
class TextInputField : public ComponentOf<TextInputField> {
public:
    // Characters kept at most; 0 means no limit.
    int characterLimit = 0;
    std::string placeholder;
    Event<const std::string&> OnValueChanged;
    Event<const std::string&> OnEndEdit;

    const std::string& Text() const { return text_; }
    // Sets the text, cut to the limit (whole UTF-8 characters), and raises OnValueChanged if it changed.
    void SetText(const std::string& text);
    // The player has finished editing (pressed enter or left the field).
    void EndEdit() { OnEndEdit.Raise(text_); }

private:
    std::string text_;
};

}  // namespace engine
