/*
 * Flattens the interface trees into one list in drawing order. Collect finds the roots through the
 * components it searches for, sorts them, and lets AddHierarchy walk each tree depth first,
 * appending elements as it goes. Opacity, press catching, placement and clip are passed down by
 * value, so a change made at one object reaches its descendants but not its siblings. Each Collect
 * empties and refills the list, so indices and element references from an earlier call no longer
 * hold.
 */
#include "engine/ui/interface_order.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/rendering/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/interface_layer.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text_input_field.h"

namespace engine {

InterfaceOrder::InterfaceOrder() {
    roots_.reserve(64);
    elements_.reserve(256);
}

template <class T>
void InterfaceOrder::GatherRoots(World& world) {
    world.ForEachFound<T>([this](T& found) {
        T* component = &found;
        auto* root = const_cast<SceneObject*>(&component->Object().Root());
        auto known = std::find_if(roots_.begin(), roots_.end(), [root](const Root& entry) { return entry.object == root; });
        // One root turns up once for each component found under it. Keeping the smallest creation
        // number means that a label added late to an old hierarchy does not move it in the drawing
        // order.
        if (known == roots_.end())
            roots_.push_back({root, component->CreationOrder(), 0});
        else
            known->firstComponent = std::min(known->firstComponent, component->CreationOrder());
    });
}

void InterfaceOrder::Collect(World& world, const InterfaceMotions* motions) {
    motions_ = motions;
    world_ = &world;
    roots_.clear();
    elements_.clear();
    GatherRoots<RectTransform>(world);
    GatherRoots<Image>(world);
    GatherRoots<Label>(world);
    GatherRoots<Button>(world);
    GatherRoots<TextInputField>(world);
    // Layers are read only after all roots are gathered, since GatherRoots enters each with a
    // placeholder 0. A negative order therefore sorts below hierarchies that have no layer.
    for (Root& root : roots_) {
        const auto* layer = root.object->GetComponent<InterfaceLayer>();
        root.layer = layer && layer->IsEnabled() ? layer->order : 0;
    }
    std::sort(roots_.begin(), roots_.end(), [](const Root& a, const Root& b) {
        return a.layer != b.layer ? a.layer < b.layer : a.firstComponent < b.firstComponent;
    });
    const ScreenRect safe = SafeArea(world);
    // A root without a RectTransform takes the safe area as its rectangle.
    for (const Root& root : roots_) AddHierarchy(*root.object, -1, safe, 1, true, {}, std::nullopt);
}

void InterfaceOrder::AddHierarchy(SceneObject& object, int parent, ScreenRect parentRect, float opacity,
                                  bool catchesPresses, Placement placement, std::optional<ScreenRect> clip) {
    // Returning here drops the whole subtree, not just this object.
    if (!object.IsActiveInHierarchy() || object.IsTemplate()) return;
    if (auto* group = object.GetComponent<PanelGroup>(); group && group->IsEnabled()) {
        opacity *= group->Alpha();
        // Once false, this stays false for everything below; a group further down cannot turn it
        // back on.
        catchesPresses = catchesPresses && group->blocksPresses;
    }
    InterfaceElement element;
    element.object = &object;
    element.opacity = opacity;
    element.catchesPresses = catchesPresses;
    element.image = object.GetComponent<Image>();
    element.label = object.GetComponent<Label>();
    element.button = object.GetComponent<Button>();
    element.inputField = object.GetComponent<TextInputField>();
    auto* rect = object.GetComponent<RectTransform>();
    // Rectangles are laid out unmoved; the motions then move what was laid out.
    const ScreenRect laidOut = rect ? rect->Rect() : parentRect;
    if (const Animator* animator = motions_ ? object.GetComponent<Animator>() : nullptr) {
        if (const InterfaceMotion* motion = motions_->Find(animator->LastTrigger())) {
            const InterfaceMotion::Sample sample = motion->At(world_->Time() - animator->LastTriggerTime());
            const float toScreen = InterfaceScale(*world_);
            const float centreX = laidOut.x + laidOut.width * 0.5f, centreY = laidOut.y + laidOut.height * 0.5f;
            // Own motion first (about the centre, then shifted), the ancestors' after it.
            const float shiftX = centreX * (1 - sample.scale) + sample.offsetX * toScreen;
            // Scaling about the centre needs this shift to keep the centre in place: with centre
            // 200 and scale 0.5 it is 100, and 200 × 0.5 + 100 = 200.
            const float shiftY = centreY * (1 - sample.scale) + sample.offsetY * toScreen;
            // With an inherited scale of 2 and shift of 10, an own scale of 0.5 and shift of 30
            // combine to scale 1 and shift 2 × 30 + 10 = 70.
            placement = {placement.scale * sample.scale, placement.scale * shiftX + placement.shiftX,
                         placement.scale * shiftY + placement.shiftY};
            opacity *= sample.opacity;
            element.opacity = opacity;
        }
    }
    element.rect = {laidOut.x * placement.scale + placement.shiftX, laidOut.y * placement.scale + placement.shiftY,
                    laidOut.width * placement.scale, laidOut.height * placement.scale};
    element.scale = placement.scale;
    element.mirrored = object.Right().x < 0;
    // Set before this object's own mask narrows the clip, so a mask does not cut its own element.
    element.clip = clip;
    element.parent = parent;
    // An object that adds no element hands its parent's index on, so an icon inside a plain holder
    // on a button still has the button as its parent.
    int index = parent;
    if (rect || element.image || element.label || element.button || element.inputField) {
        index = static_cast<int>(elements_.size());
        elements_.push_back(element);
    }
    // A grid places its children before they are measured, so a card dealt into a row this frame
    // is drawn and pressed in its cell.
    if (auto* grid = object.GetComponent<GridLayout>(); grid && grid->IsEnabled()) grid->Arrange();
    // A mask cuts its descendants to where it is drawn, within what the masks above it leave.
    if (auto* mask = object.GetComponent<RectMask>(); mask && mask->IsEnabled())
        clip = clip ? clip->Intersection(element.rect) : element.rect;
    // Children get the unmoved rectangle because placement already carries the motion; passing
    // element.rect would apply it twice.
    for (SceneObject* child : object.Children())
        AddHierarchy(*child, index, laidOut, opacity, catchesPresses, placement, clip);
}

}  // namespace engine
