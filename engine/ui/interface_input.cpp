#include "engine/ui/interface_input.h"

#include <algorithm>
#include <cmath>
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
    // A control pressed from the keyboard goes to the interface alone.
    for (const Vector3 press : GetWorld().Input().ControlPresses()) {
        if (!IsActiveAndEnabled()) break;
        PressAt(press.x, press.y);
        taken_ = true;
    }
    // A finger or the mouse hides the focus ring: the player is not using the keys now.
    if (!GetWorld().Input().Presses().empty()) focusShown_ = false;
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

int InterfaceInput::ControlAtOrAbove(int index) const {
    const auto& elements = order_.Elements();
    for (; index >= 0; index = elements[static_cast<std::size_t>(index)].parent) {
        const InterfaceElement& element = elements[static_cast<std::size_t>(index)];
        if (element.inputField && element.inputField->IsActiveAndEnabled()) return index;
        if (element.button && element.button->IsActiveAndEnabled()) return index;
    }
    return -1;
}

void InterfaceInput::CollectReachable() {
    World& world = GetWorld();
    order_.Collect(world, motions);
    reachable_.clear();
    const auto& elements = order_.Elements();
    const ScreenRect screen{0, 0, static_cast<float>(world.ScreenWidth()), static_cast<float>(world.ScreenHeight())};
    for (int index = 0; index < static_cast<int>(elements.size()); ++index) {
        const InterfaceElement& element = elements[static_cast<std::size_t>(index)];
        const bool button = element.button && element.button->AcceptsPresses();
        const bool field = element.inputField && element.inputField->IsActiveAndEnabled();
        if (!button && !field) continue;
        ScreenRect shown = element.rect.Intersection(screen);
        if (element.clip) shown = shown.Intersection(*element.clip);
        if (shown.Empty()) continue;
        const Vector3 middle{shown.x + shown.width / 2, shown.y + shown.height / 2, 0};
        // Only what a press at its middle would reach: nothing behind a modal page or a curtain.
        if (ControlAtOrAbove(TopmostAt(middle.x, middle.y)) != index) continue;
        reachable_.push_back({index, element.object, middle, shown});
    }
}

int InterfaceInput::FocusedReachable() const {
    const SceneObject* focused = focus_.Get();
    if (!focused) return -1;
    for (std::size_t at = 0; at < reachable_.size(); ++at)
        if (reachable_[at].object == focused) return static_cast<int>(at);
    return -1;
}

void InterfaceInput::MoveFocus(FocusMove move) {
    CollectReachable();
    if (reachable_.empty()) {
        focus_.Reset();
        return;
    }
    // Reading order: rows from the top (a row is as tall as a small control), left to right.
    std::vector<std::size_t> reading(reachable_.size());
    for (std::size_t at = 0; at < reading.size(); ++at) reading[at] = at;
    const float row = static_cast<float>(GetWorld().ScreenHeight()) / 40;
    std::stable_sort(reading.begin(), reading.end(), [&](std::size_t a, std::size_t b) {
        const Vector3 first = reachable_[a].middle, second = reachable_[b].middle;
        if (std::abs(first.y - second.y) > row) return first.y > second.y;
        return first.x < second.x;
    });
    const int current = FocusedReachable();
    std::size_t chosen = reading.front();
    if (current < 0) {
        // The first key shows where the focus starts: the first control, or the last going back.
        if (move == FocusMove::Previous || move == FocusMove::Up) chosen = reading.back();
    } else if (move == FocusMove::Next || move == FocusMove::Previous) {
        const auto place = static_cast<std::size_t>(
            std::find(reading.begin(), reading.end(), static_cast<std::size_t>(current)) - reading.begin());
        const std::size_t count = reading.size();
        chosen = reading[move == FocusMove::Next ? (place + 1) % count : (place + count - 1) % count];
    } else {
        // The nearest control whose middle lies that way, the distance across the way counted
        // double, so that a control in the same row or column wins over a nearer one beside it.
        const Vector3 from = reachable_[static_cast<std::size_t>(current)].middle;
        float best = 1e30f;
        chosen = static_cast<std::size_t>(current);
        for (std::size_t at = 0; at < reachable_.size(); ++at) {
            const float dx = reachable_[at].middle.x - from.x, dy = reachable_[at].middle.y - from.y;
            float along = 0, across = 0;
            if (move == FocusMove::Up) along = dy, across = dx;
            if (move == FocusMove::Down) along = -dy, across = dx;
            if (move == FocusMove::Right) along = dx, across = dy;
            if (move == FocusMove::Left) along = -dx, across = dy;
            if (along <= 0.5f) continue;
            const float score = along + 2 * std::abs(across);
            if (score < best) {
                best = score;
                chosen = at;
            }
        }
    }
    focus_.Reset(reachable_[chosen].object);
    focusShown_ = true;
}

std::optional<ScreenRect> InterfaceInput::FocusRing() {
    if (!focusShown_ || !focus_.Get()) return std::nullopt;
    CollectReachable();
    const int current = FocusedReachable();
    if (current < 0) return std::nullopt;
    return reachable_[static_cast<std::size_t>(current)].shown;
}

InterfaceInput::Outcome InterfaceInput::PressFocusedButton(float pointerX, float pointerY) {
    const std::optional<Vector3> point = FocusedButtonPoint(pointerX, pointerY);
    return point ? PressAt(point->x, point->y) : Outcome::NoPress;
}

std::optional<Vector3> InterfaceInput::FocusedButtonPoint(float pointerX, float pointerY) {
    CollectReachable();
    if (const int current = FocusedReachable(); current >= 0 && focusShown_)
        return reachable_[static_cast<std::size_t>(current)].middle;
    if (reachable_.empty()) return std::nullopt;
    // Without a focus from the keys, a text field is never pressed: the Enter that ends an edit
    // must not open it again. The button under the pointer, if a press there would reach it.
    const int under = ButtonAtOrAbove(TopmostAt(pointerX, pointerY));
    for (const Reachable& control : reachable_)
        if (control.index == under) return Vector3{pointerX, pointerY, 0};
    // Otherwise the screen's default: its largest button (the first in drawing order among equals).
    const Reachable* largest = nullptr;
    for (const Reachable& control : reachable_) {
        if (!order_.Elements()[static_cast<std::size_t>(control.index)].button) continue;
        if (!largest || control.shown.width * control.shown.height > largest->shown.width * largest->shown.height) largest = &control;
    }
    if (!largest) return std::nullopt;
    return largest->middle;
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
