#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/button.h"

namespace game {

class UIDrainExp;

// Holds a button disabled while the experience drain runs, and enables it again from the first
// frame after the drain has finished. While this component is active nothing else can keep the
// button disabled outside a drain.
//
// Scene: put it on the object of the Button (taken at the first frame). It looks up the scene's
// UIDrainExp at its first frame; with none, the button is always enabled.
class UIConstrictButtonWhileDraining : public engine::ComponentOf<UIConstrictButtonWhileDraining> {
public:
    engine::Handle<engine::Button> button;
    engine::Handle<UIDrainExp> drainExp;

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
};

}  // namespace game
