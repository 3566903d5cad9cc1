#include "game/highscores/input_field_letter_max.h"

#include "engine/core/scene_object.h"

namespace game {

void InputFieldLetterMax::OnFirstFrame() { inputField = Object().GetComponent<engine::TextInputField>(); }

void InputFieldLetterMax::OnFrame() {
    engine::TextInputField* field = inputField.Get();
    if (!field) return;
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
