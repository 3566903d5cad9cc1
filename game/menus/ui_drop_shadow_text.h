#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Label;
}

namespace game {

// Keeps a shadow label showing the same text as the label it shadows, one frame behind at most.
//
// Scene: put it on the shadow label's object (which carries an engine::Label) and set ParentText to
// the label it shadows.
class UIDropShadowText : public engine::ComponentOf<UIDropShadowText> {
public:
    engine::Handle<engine::Label> ParentText;
    // The label of its own object, taken at the first frame.
    engine::Label* dropShadowText = nullptr;

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
};

}  // namespace game
