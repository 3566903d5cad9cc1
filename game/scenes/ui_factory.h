#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/math/color.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

namespace engine {
class Button;
class Image;
class World;
}  // namespace engine

namespace game::scene_ui {

// A colour of the interface's palette (game/scenes/layout/palette.json) by its name ("ink",
// "cream", ...); a name the palette lacks is a LayoutError naming the file.
engine::Color PaletteColour(std::string_view name);

// A colour as the layout and data files write it: a name of the palette, "white", "black", "clear",
// or "#rrggbb" / "#rrggbbaa". Empty if it is none.
std::optional<engine::Color> NamedColour(std::string_view text);

// Where an interface rectangle sits: anchors as fractions of its parent, position and size in the
// reference pixels of a 1080 × 1920 screen.
struct Placement {
    engine::Vector2 anchorMin{0.5f, 0.5f};
    engine::Vector2 anchorMax{0.5f, 0.5f};
    engine::Vector2 position{};
    engine::Vector2 size{100, 100};
};

// Anchored at one point of the parent (fractions), with a fixed size.
Placement At(float anchorX, float anchorY, float x, float y, float width, float height);
// Stretched over the whole parent.
Placement FullScreen();

engine::SceneObject& Rect(engine::World& world, engine::SceneObject* parent, std::string name, const Placement& placement);
engine::Label& Text(engine::World& world, engine::SceneObject* parent, std::string name, const Placement& placement,
                    std::string text, float fontSize, engine::Color color = PaletteColour("cream"),
                    engine::TextAlignment alignment = engine::TextAlignment::Center);
engine::Image& Picture(engine::World& world, engine::SceneObject* parent, std::string name,
                       const Placement& placement, std::string sprite, engine::Color color = engine::Color::White());
// A pressable picture with a caption; the caption label is its child.
engine::Button& PressButton(engine::World& world, engine::SceneObject* parent, std::string name,
                            const Placement& placement, std::string sprite, std::string caption, float fontSize = 64);

}  // namespace game::scene_ui
