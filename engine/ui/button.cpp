/*
 * Decides whether a button may be pressed by walking from its own object up to the root, and
 * raises the click events only if nothing on that path refuses.
 */
#include "engine/ui/button.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/panel_group.h"

namespace engine {

bool Button::AcceptsPresses() const {
    if (!interactable || !IsActiveAndEnabled()) return false;
    for (const SceneObject* object = &Object(); object; object = object->Parent()) {
        // A disabled group is passed over, whatever its interactable flag says.
        if (auto* group = object->GetComponent<PanelGroup>(); group && group->IsEnabled() && !group->interactable)
            return false;
    }
    return true;
}

bool Button::Press() {
    if (!AcceptsPresses()) return false;
    OnClick.Raise();
    GetWorld().ButtonPressed.Raise(*this);
    return true;
}

}  // namespace engine
