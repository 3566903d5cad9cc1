#include "game/highscores/input_field_letter_max.h"

#include "engine/core/scene_object.h"

namespace game {

void InputFieldLetterMax::OnCreate() {
    inputField = Object().GetComponent<engine::TextInputField>();
    if (engine::TextInputField* field = inputField.Get()) ApplyLimit(*field);
}

void InputFieldLetterMax::OnFirstFrame() {
    inputField = Object().GetComponent<engine::TextInputField>();
    if (engine::TextInputField* field = inputField.Get()) ApplyLimit(*field);
}

void InputFieldLetterMax::ApplyLimit(engine::TextInputField& field) const {
    // The field reads a limit of 0 as none; a letterMax of 0 or less is left to the cut below.
    field.characterLimit = letterMax > 0 ? letterMax : 0;
    const std::string_view cut = CutToUnits(field.Text(), letterMax);
    if (cut.size() < field.Text().size()) field.SetText(std::string(cut));
}

void InputFieldLetterMax::OnFrame() {
    engine::TextInputField* field = inputField.Get();
    if (!field) return;
    // The scene may change the limit after creation.
    if (field->characterLimit != letterMax && letterMax > 0) ApplyLimit(*field);
    const std::string_view cut = CutToUnits(field->Text(), letterMax);
    if (cut.size() < field->Text().size()) field->SetText(std::string(cut));
}

std::string_view InputFieldLetterMax::CutToUnits(std::string_view text, int maxUnits) {
    int units = 0;
    std::size_t index = 0;
    while (index < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[index]);
        // The length of the character from its first byte; a stray continuation byte counts alone.
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        const int characterUnits = length == 4 ? 2 : 1;
        if (units + characterUnits > maxUnits || index + length > text.size()) break;
        units += characterUnits;
        index += length;
    }
    return text.substr(0, index);
}

}  // namespace game
