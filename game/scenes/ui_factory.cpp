#include "game/scenes/ui_factory.h"

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace game::scene_ui {

Placement At(float anchorX, float anchorY, float x, float y, float width, float height) {
    return {{anchorX, anchorY}, {anchorX, anchorY}, {x, y}, {width, height}};
}

Placement FullScreen() { return {{0, 0}, {1, 1}, {0, 0}, {0, 0}}; }

engine::SceneObject& Rect(engine::World& world, engine::SceneObject* parent, std::string name, const Placement& placement) {
    engine::SceneObject& object = world.CreateObject(std::move(name));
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
    if (!caption.empty()) Text(world, &face.Object(), "Caption", FullScreen(), std::move(caption), fontSize, Ink);
    return button;
}

}  // namespace game::scene_ui
