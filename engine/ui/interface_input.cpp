#include "engine/ui/interface_input.h"

#include <string>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_input_field.h"

namespace engine {

namespace {

bool CatchesPress(const InterfaceElement& element) {
    // What cannot be seen (a panel faded out) takes no presses.
    if (!element.catchesPresses || element.opacity <= 0) return false;
    if (element.button && element.button->IsActiveAndEnabled()) return true;
    if (element.inputField && element.inputField->IsActiveAndEnabled()) return true;
    // A clear image (a curtain that has faded out) lets presses through to what lies below.
    return element.image && element.image->IsActiveAndEnabled() && element.image->color.a * element.opacity > 0;
}

// The length of the last whole UTF-8 character of `text`.
std::size_t LastCharacterLength(const std::string& text) {
    std::size_t length = 1;
    while (length < text.size() && (static_cast<unsigned char>(text[text.size() - length]) & 0xC0) == 0x80) ++length;
    return length;
}

}  // namespace

void InterfaceInput::OnFrame() {
    World& world = GetWorld();
    if (!world.Input().PressedThisFrame()) {
        outcome_ = Outcome::NoPress;
        return;
    }
    const Vector3 position = world.Input().Position();
    PressAt(position.x, position.y);
}

void InterfaceInput::OnDisabled() { focused_.Reset(); }

InterfaceInput::Outcome InterfaceInput::PressAt(float x, float y) {
    order_.Collect(GetWorld(), motions);
    const auto& elements = order_.Elements();
    int hit = -1;
    for (int index = static_cast<int>(elements.size()) - 1; index >= 0; --index) {
        const InterfaceElement& element = elements[static_cast<std::size_t>(index)];
        // Where a mask has cut a control away, the press goes to what lies below.
        const bool inside = element.rect.Contains(x, y) &&
                            (!element.clip || (!element.clip->Empty() && element.clip->Contains(x, y)));
        if (CatchesPress(element) && inside) {
            hit = index;
            break;
        }
    }
    TextInputField* wasFocused = focused_.Get();
    outcome_ = hit < 0 ? Outcome::PlayField : Outcome::Refused;
    TextInputField* focus = nullptr;
    // The press goes to the nearest control at or above what was hit, as an icon on a button
    // presses the button.
    for (int index = hit; index >= 0; index = elements[static_cast<std::size_t>(index)].parent) {
        const InterfaceElement& element = elements[static_cast<std::size_t>(index)];
        if (element.inputField && element.inputField->IsActiveAndEnabled()) {
            focus = element.inputField;
            outcome_ = Outcome::FieldFocused;
            break;
        }
        if (element.button && element.button->IsActiveAndEnabled()) {
            outcome_ = element.button->Press() ? Outcome::ButtonPressed : Outcome::Refused;
            break;
        }
    }
    // A press anywhere else ends the edit of the field that had the keyboard.
    if (wasFocused && wasFocused != focus) {
        focused_.Reset();
        wasFocused->EndEdit();
    }
    if (focus) focused_.Reset(focus);
    return outcome_;
}

void InterfaceInput::TypeText(std::string_view utf8) {
    TextInputField* field = focused_.Get();
    if (!field || !field->IsActiveAndEnabled() || utf8.empty()) return;
    std::string text = field->Text();
    text.append(utf8);
    field->SetText(text);
}

void InterfaceInput::DeleteBackward() {
    TextInputField* field = focused_.Get();
    if (!field || !field->IsActiveAndEnabled() || field->Text().empty()) return;
    std::string text = field->Text();
    text.erase(text.size() - LastCharacterLength(text));
    field->SetText(text);
}

void InterfaceInput::FinishEditing() {
    TextInputField* field = focused_.Get();
    if (!field) return;
    focused_.Reset();
    field->EndEdit();
}

}  // namespace engine
