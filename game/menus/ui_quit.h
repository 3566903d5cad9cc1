#pragma once

#include "engine/core/component.h"

namespace game {

// The quit button: asks the platform to close the application.
//
// Scene: put it on the button's object; it binds itself to the engine::Button there at creation (do
// not bind it again). No settings, no partners.
class UIQuit : public engine::ComponentOf<UIQuit> {
public:
    // Bound to the button's press.
    void Quit();

protected:
    void OnCreate() override;
};

}  // namespace game
