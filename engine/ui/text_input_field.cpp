/*
 * Cuts text to the character limit in one pass, judging each character's length by its first byte.
 */
#include "engine/ui/text_input_field.h"

namespace engine {

void TextInputField::SetText(const std::string& text) {
    std::string cut;
    int units = 0;
    for (std::size_t index = 0; index < text.size();) {
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(text[index]);
        if (lead >= 0xF0) length = 4;
        else if (lead >= 0xE0) length = 3;
        else if (lead >= 0xC0) length = 2;
        // With limit 3, "ab" and a four-byte character would need 2 + 2 units, so "ab" is kept.
        const int characterUnits = length == 4 ? 2 : 1;
        if (characterLimit > 0 && units + characterUnits > characterLimit) break;
        cut.append(text, index, length);
        index += length;
        units += characterUnits;
    }
    // Compared after the cut, so a difference beyond the limit raises no event.
    if (cut == text_) return;
    text_ = std::move(cut);
    OnValueChanged.Raise(text_);
}

}  // namespace engine
