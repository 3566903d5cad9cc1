#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/ui/interface_motion.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Button;
class Image;
class Label;
class SceneObject;
class TextInputField;
class World;

// One active object of the interface, with what the renderer and the press handling need of it.
struct InterfaceElement {
    SceneObject* object = nullptr;
    // Its own rectangle, or that of the nearest ancestor with one, or the whole screen; moved and
    // scaled by the motions of it and its ancestors.
    ScreenRect rect;
    // What the masks above it leave of the screen, in the same pixels; none when no mask is above
    // it. It cuts both what is drawn of the element and where it takes presses.
    std::optional<ScreenRect> clip;
    // The scale of those motions, for text sizes.
    float scale = 1;
    // Turned about its vertical axis (its right points left): its picture is drawn mirrored.
    bool mirrored = false;
    // The product of the alphas of every enabled panel group on it and above it.
    float opacity = 1;
    // False below an enabled panel group that lets presses through (blocksPresses false).
    bool catchesPresses = true;
    // The interface components of the object (disabled ones included; each user checks).
    Image* image = nullptr;
    Label* label = nullptr;
    Button* button = nullptr;
    TextInputField* inputField = nullptr;
    // Index of the nearest ancestor element in the list, or -1.
    int parent = -1;
};

// The interface in drawing order: every active object that carries a rectangle, an image, a label,
// a button or a text field. Whole hierarchies are drawn one after another, in the order in which
// their first interface component was created (a hierarchy whose root has an InterfaceLayer is
// sorted by its order first); inside a hierarchy a parent comes before its
// children and children keep their order, so a later sibling is drawn on top. The press handling
// walks the same list backwards, so what is drawn on top is what takes a press.
class InterfaceOrder {
public:
    InterfaceOrder();

    // Motions, when given, move the elements whose animator's last trigger has one.
    void Collect(World& world, const InterfaceMotions* motions = nullptr);
    const std::vector<InterfaceElement>& Elements() const { return elements_; }

private:
    // A uniform scale and a shift, screen = scale × point + shift, accumulated down the hierarchy.
    struct Placement {
        float scale = 1, shiftX = 0, shiftY = 0;
    };
    void AddHierarchy(SceneObject& object, int parent, ScreenRect parentRect, float opacity, bool catchesPresses,
                      Placement placement, std::optional<ScreenRect> clip);
    template <class T>
    void GatherRoots(World& world);

    struct Root {
        SceneObject* object;
        std::uint64_t firstComponent;
        int layer;
    };
    std::vector<Root> roots_;
    std::vector<InterfaceElement> elements_;
    const InterfaceMotions* motions_ = nullptr;
    World* world_ = nullptr;
};

}  // namespace engine
