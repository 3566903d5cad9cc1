#include "engine/platform/web/page_name_field.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/world.h"
#include "engine/ui/interface_input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_input_field.h"

// clang-format off
// The name field: a real input over the game’s field, so that phones raise their keyboard. It
// is clear, over the field's frame, which the game goes on drawing; its text is set as the game
// sets the field's. Lengths are CSS pixels of the page; `align` is 0 left, 1 centre, 2 right.
EM_JS(void, chompstop_name_place, (double left, double top, double width, double height, double inset,
                                   double fontSize, double lineHeight, const char* family, const char* color,
                                   const char* placeholderColor, int align), {
    var input = Module["chompstopNameInput"]();
    var style = input.style;
    style.left = left + "px";
    style.top = top + "px";
    style.width = width + "px";
    style.height = height + "px";
    style.paddingLeft = style.paddingRight = inset + "px";
    style.fontSize = fontSize + "px";
    style.lineHeight = lineHeight + "px";
    style.fontFamily = "'" + UTF8ToString(family) + "', sans-serif";
    style.color = style["caretColor"] = UTF8ToString(color);
    style.setProperty("--placeholder-color", UTF8ToString(placeholderColor));
    style.textAlign = ["left", "center", "right"][align] || "left";
    Module["chompstopNameKeepInView"]();
});

// The input takes no more than the field keeps, so that what shows is what is stored.
EM_JS(void, chompstop_name_limit, (int limit), {
    var input = Module["chompstopNameInput"]();
    if (limit > 0) input.maxLength = limit; else input.removeAttribute("maxlength");
});

EM_JS(void, chompstop_name_show, (const char* text, const char* placeholder), {
    var input = Module["chompstopNameInput"]();
    input.value = UTF8ToString(text);
    input.placeholder = UTF8ToString(placeholder);
    input.hidden = false;
    input.dataset["finished"] = "";
    input.focus();
    Module["chompstopNameKeepInView"]();
});

EM_JS(void, chompstop_name_hide, (), {
    var input = Module["chompstopNameInput"]();
    input.hidden = true;
    if (document.activeElement === input) input.blur();
    Module["chompstopNameKeepInView"]();
});

// Called from touchend: a focus inside the gesture is what makes iOS raise the keyboard.
EM_JS(void, chompstop_name_focus_in_gesture, (), {
    var input = Module["chompstopNameInput"]();
    if (!input.hidden && document.activeElement !== input) input.focus();
});

// The input’s text, or 0 when it has not changed since the last call.
EM_JS(char*, chompstop_name_take_text, (), {
    var input = Module["chompstopNameInput"]();
    if (input.hidden || input.value === input.dataset["taken"]) return 0;
    input.dataset["taken"] = input.value;
    var length = lengthBytesUTF8(input.value) + 1;
    var text = _malloc(length);
    stringToUTF8(input.value, text, length);
    return text;
});

EM_JS(void, chompstop_name_put_text, (const char* text), {
    var input = Module["chompstopNameInput"]();
    input.value = UTF8ToString(text);
    input.dataset["taken"] = input.value;
});

// Whether the player pressed enter or left the input since the last call.
EM_JS(int, chompstop_name_take_finished, (), {
    var input = Module["chompstopNameInput"]();
    var finished = input.dataset["finished"] === "yes";
    input.dataset["finished"] = "";
    return finished ? 1 : 0;
});
// clang-format on

namespace engine::platform {

namespace {

std::string TakeText(char* text) {
    if (!text) return {};
    std::string copy = text;
    std::free(text);
    return copy;
}

std::string CssColor(Color color) {
    char text[48];
    std::snprintf(text, sizeof text, "rgba(%d,%d,%d,%.3f)", static_cast<int>(std::lround(color.r * 255)),
                  static_cast<int>(std::lround(color.g * 255)), static_cast<int>(std::lround(color.b * 255)), color.a);
    return text;
}

}  // namespace

PageNameField::PageNameField(Presentation& presentation, std::string displayFamily, std::string textFamily)
    : presentation_(presentation), displayFamily_(std::move(displayFamily)), textFamily_(std::move(textFamily)) {}

void PageNameField::FocusInGesture() { chompstop_name_focus_in_gesture(); }

void PageNameField::TakeTyping(InterfaceInput* input) {
    TextInputField* field = input ? input->FocusedField() : nullptr;
    if (!field || field != shownField_) return;
    if (char* typed = chompstop_name_take_text()) {
        field->SetText(TakeText(typed));
        // The field may cut the text (to its limit); the page shows its cut, and remembers it as
        // shown, so that a change the game makes later in the frame is put on the page too.
        chompstop_name_put_text(field->Text().c_str());
        shownText_ = field->Text();
    }
    if (chompstop_name_take_finished()) input->FinishEditing();
}

// Puts the page's input over the field where it is drawn, with the field's text settings, all in
// CSS pixels of the page; again whenever the field moves (the page was resized).
void PageNameField::Place(const TextInputField& field) {
    SceneDrawer* drawer = presentation_.Drawer();
    if (!drawer) return;
    const Viewport& area = presentation_.GetViewport();
    const SurfaceMetrics& surface = presentation_.Surface();
    ScreenRect rect{area.width * 0.1f, area.height * 0.6f, area.width * 0.8f, area.height * 0.06f};
    if (const auto* transform = field.Object().GetComponent<RectTransform>()) rect = transform->Rect();
    const double toCss = surface.pointerWidth / std::max(surface.framebufferWidth, 1);
    const ScreenRect place{static_cast<float>((area.x + rect.x) * toCss),
                           static_cast<float>(surface.pointerHeight - (area.y + rect.y + rect.height) * toCss),
                           static_cast<float>(rect.width * toCss), static_cast<float>(rect.height * toCss)};
    if (place.x == shownPlace_.x && place.y == shownPlace_.y && place.width == shownPlace_.width &&
        place.height == shownPlace_.height)
        return;
    shownPlace_ = place;
    const float screenScale = static_cast<float>(presentation_.GetWorld().ScreenHeight()) / RectTransform::referenceHeight;
    const TextFieldLayout layout = drawer->LayOutTextField(field, rect, screenScale);
    // The bakes measure text from ascender to descender; the page sizes it by its em, and a line
    // as high as the text centres it in the field as the game does.
    const double fontSize = layout.face ? layout.face->EmSizeForPixelHeight(layout.pixelSize) * toCss : layout.pixelSize * toCss;
    const int align = layout.alignment == TextAlignment::Center ? 1 : layout.alignment == TextAlignment::Right ? 2 : 0;
    chompstop_name_place(place.x, place.y, place.width, place.height, layout.inset * toCss, fontSize,
                         layout.pixelSize * toCss,
                         (layout.face != &presentation_.Fonts().Text() ? displayFamily_ : textFamily_).c_str(),
                         CssColor(layout.color).c_str(),
                         CssColor(layout.placeholderColor).c_str(), align);
}

void PageNameField::Follow(InterfaceInput* input) {
    TextInputField* field = input ? input->FocusedField() : nullptr;
    if (field && field == shownField_) {
        // The game may change the text itself (a letter limit of its own): the page shows that.
        if (field->Text() != shownText_) chompstop_name_put_text(field->Text().c_str());
        shownText_ = field->Text();
        // The field's limit may be set after the edit began (by the game's own components).
        if (field->characterLimit != shownLimit_) {
            shownLimit_ = field->characterLimit;
            chompstop_name_limit(shownLimit_);
        }
        Place(*field);
        return;
    }
    if (field == shownField_) return;
    shownField_ = field;
    shownText_ = field ? field->Text() : std::string();
    // The input covers the field's text while it is up; the game draws it again afterwards.
    if (SceneDrawer* drawer = presentation_.Drawer()) drawer->SetTextShownByPlatform(field);
    if (!field) {
        chompstop_name_hide();
        return;
    }
    shownPlace_ = {};
    Place(*field);
    shownLimit_ = field->characterLimit;
    chompstop_name_limit(shownLimit_);
    chompstop_name_show(field->Text().c_str(), field->placeholder.c_str());
}

}  // namespace engine::platform
