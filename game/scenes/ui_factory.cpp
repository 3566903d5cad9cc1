#include "game/scenes/ui_factory.h"

#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/scenes/data_object.h"
#include "game/scenes/scene_layout.h"

namespace game::scene_ui {

namespace {

constexpr const char* paletteFile = "palette.json";

// "#rrggbb" or "#rrggbbaa"; empty if the text is neither.
std::optional<engine::Color> HexColour(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    int bytes[4] = {0, 0, 0, 255};
    for (std::size_t index = 0; index < (text.size() - 1) / 2; ++index) {
        int value = 0;
        for (char digit : text.substr(1 + index * 2, 2)) {
            value *= 16;
            if (digit >= '0' && digit <= '9') value += digit - '0';
            else if (digit >= 'a' && digit <= 'f') value += digit - 'a' + 10;
            else if (digit >= 'A' && digit <= 'F') value += digit - 'A' + 10;
            else return std::nullopt;
        }
        bytes[index] = value;
    }
    return engine::Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

using Palette = std::vector<std::pair<std::string, engine::Color>>;

Palette ReadPalette() {
    DataObject file = DataObject::ParseFile(paletteFile, SceneLayouts::EmbeddedText(paletteFile));
    DataObject colours = file.Object("colours");
    Palette palette;
    for (const std::string& name : colours.Keys()) {
        const std::string text = colours.Text(name.c_str());
        const std::optional<engine::Color> colour = HexColour(text);
        if (!colour) colours.Fail(name, "must be #rrggbb or #rrggbbaa, not \"" + text + "\"");
        palette.emplace_back(name, *colour);
    }
    colours.Finish();
    file.Finish();
    return palette;
}

// The palette is read from the embedded file once and never changes after.
const Palette& ShippedPalette() {
    static const Palette palette = ReadPalette();
    return palette;
}

}  // namespace

engine::Color PaletteColour(std::string_view name) {
    for (const auto& [known, colour] : ShippedPalette())
        if (known == name) return colour;
    throw LayoutError(std::string(paletteFile) + ": the interface needs the colour \"" + std::string(name) + "\"");
}

std::optional<engine::Color> NamedColour(std::string_view text) {
    for (const auto& [name, colour] : ShippedPalette())
        if (name == text) return colour;
    if (text == "white") return engine::Color::White();
    if (text == "black") return engine::Color::Black();
    if (text == "clear") return engine::Color::Clear();
    return HexColour(text);
}

Placement At(float anchorX, float anchorY, float x, float y, float width, float height) {
    // Both anchors are the same point, so the size is the rectangle's own and does not follow the
    // parent's.
    return {{anchorX, anchorY}, {anchorX, anchorY}, {x, y}, {width, height}};
}

// The anchors span opposite corners, so the zero size means no difference from the parent's.
Placement FullScreen() { return {{0, 0}, {1, 1}, {0, 0}, {0, 0}}; }

engine::SceneObject& Rect(engine::World& world, engine::SceneObject* parent, std::string name, const Placement& placement) {
    engine::SceneObject& object = world.CreateObject(std::move(name));
    // World placement is not kept, since the values set below are relative to the parent. A null
    // parent leaves the object at the top level.
    if (parent) object.SetParent(parent, engine::KeepWorldPlacement::No);
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.anchorMin = placement.anchorMin;
    rect.anchorMax = placement.anchorMax;
    rect.anchoredPosition = placement.position;
    rect.sizeDelta = placement.size;
    return object;
}

engine::Label& Text(engine::World& world, engine::SceneObject* parent, std::string name, const Placement& placement,
                    std::string text, float fontSize, engine::Color color, engine::TextAlignment alignment) {
    auto& label = Rect(world, parent, std::move(name), placement).AddComponent<engine::Label>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.color = color;
    label.alignment = alignment;
    return label;
}

engine::Image& Picture(engine::World& world, engine::SceneObject* parent, std::string name, const Placement& placement,
                       std::string sprite, engine::Color color) {
    auto& image = Rect(world, parent, std::move(name), placement).AddComponent<engine::Image>();
    image.sprite = std::move(sprite);
    image.color = color;
    return image;
}

engine::Button& PressButton(engine::World& world, engine::SceneObject* parent, std::string name,
                            const Placement& placement, std::string sprite, std::string caption, float fontSize) {
    engine::Image& face = Picture(world, parent, std::move(name), placement, std::move(sprite));
    auto& button = face.Object().AddComponent<engine::Button>();
    if (!caption.empty()) Text(world, &face.Object(), "Caption", FullScreen(), std::move(caption), fontSize, PaletteColour("ink"));
    return button;
}

}  // namespace game::scene_ui
