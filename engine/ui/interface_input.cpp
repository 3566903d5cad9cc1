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
    outcome_ = Outcome::NoPress;
    taken_ = false;
    // Each finger of the frame presses in turn, so two thumbs on two buttons press both.
    PointerInput& input = GetWorld().Input();
    const std::span<const Vector3> presses = input.Presses();
    for (std::size_t index = 0; index < presses.size(); ++index) {
        if (!IsActiveAndEnabled()) break;
        PressAt(presses[index].x, presses[index].y);
        const bool taken = outcome_ != Outcome::NoPress && outcome_ != Outcome::PlayField;
        if (taken) input.TakeForInterface(index);
        taken_ = taken_ || taken;
    }
}

void InterfaceInput::OnDisabled() { focused_.Reset(); }

int InterfaceInput::TopmostAt(float x, float y) const {
    const auto& elements = order_.Elements();
    for (int index = static_cast<int>(elements.size()) - 1; index >= 0; --index) {
        const InterfaceElement& element = elements[static_cast<std::size_t>(index)];
        // Where a mask has cut a control away, the press goes to what lies below.
        const bool inside = element.rect.Contains(x, y) &&
                            (!element.clip || (!element.clip->Empty() && element.clip->Contains(x, y)));
        if (CatchesPress(element) && inside) return index;
    }
    return -1;
}

int InterfaceInput::ButtonAtOrAbove(int index) const {
    const auto& elements = order_.Elements();
    for (; index >= 0; index = elements[static_cast<std::size_t>(index)].parent) {
        const InterfaceElement& element = elements[static_cast<std::size_t>(index)];
        if (element.inputField && element.inputField->IsActiveAndEnabled()) return -1;
        if (element.button && element.button->IsActiveAndEnabled()) return index;
    }
    return -1;
}

InterfaceInput::Outcome InterfaceInput::PressFocusedButton(float pointerX, float pointerY) {
    const std::optional<Vector3> point = FocusedButtonPoint(pointerX, pointerY);
    return point ? PressAt(point->x, point->y) : Outcome::NoPress;
}

std::optional<Vector3> InterfaceInput::FocusedButtonPoint(float pointerX, float pointerY) {
    World& world = GetWorld();
    order_.Collect(world, motions);
    const auto& elements = order_.Elements();
    const ScreenRect screen{0, 0, static_cast<float>(world.ScreenWidth()), static_cast<float>(world.ScreenHeight())};
    // What shows of an element on the screen, where a press would find it.
    const auto visible = [&](const InterfaceElement& element) {
        const ScreenRect shown = element.rect.Intersection(screen);
        return element.clip ? shown.Intersection(*element.clip) : shown;
    };
    // The button under the pointer, if it takes presses now.
    int chosen = ButtonAtOrAbove(TopmostAt(pointerX, pointerY));
    if (chosen >= 0 && !elements[static_cast<std::size_t>(chosen)].button->AcceptsPresses()) chosen = -1;
    // Otherwise the screen's default: the largest button that a press at the middle of what shows
    // of it would reach (the first in drawing order among equals), as Play is on the menu.
    float largest = 0;
    int fallback = -1;
    for (int index = 0; chosen < 0 && index < static_cast<int>(elements.size()); ++index) {
        const InterfaceElement& element = elements[static_cast<std::size_t>(index)];
        if (!element.button || !element.button->AcceptsPresses()) continue;
        const ScreenRect shown = visible(element);
        const float area = shown.Empty() ? 0 : shown.width * shown.height;
        if (area <= largest) continue;
        if (ButtonAtOrAbove(TopmostAt(shown.x + shown.width / 2, shown.y + shown.height / 2)) != index) continue;
        largest = area;
        fallback = index;
    }
    if (chosen >= 0) return Vector3{pointerX, pointerY, 0};
    if (largest <= 0) return std::nullopt;
    const ScreenRect shown = visible(elements[static_cast<std::size_t>(fallback)]);
    return Vector3{shown.x + shown.width / 2, shown.y + shown.height / 2, 0};
}

InterfaceInput::Outcome InterfaceInput::PressAt(float x, float y) {
    order_.Collect(GetWorld(), motions);
    const auto& elements = order_.Elements();
    const int hit = TopmostAt(x, y);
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
