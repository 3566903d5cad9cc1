#pragma once

#include <string_view>

#include "engine/core/component.h"

namespace engine {
class Label;
}

namespace game {

// Fades a short confirmation message ("Saved!") out from its first frame and then hides its object.
// Show() brings the message back and fades it again, for a confirmation given more than once.
//
// Scene: put it on the message label's object (which carries an engine::Label); speed may be
// changed. No partners.
class UISavedText : public engine::ComponentOf<UISavedText> {
public:
    // Fade progress per second: a fade lasts about 1 / speed seconds.
    float speed = 1;
    // The label of its own object, taken at the first frame.
    engine::Label* text = nullptr;

    // Timed routine, also started by name.
    engine::Routine FadeOut();
    // Activates the message at full opacity and fades it out again.
    void Show();

protected:
    void OnFirstFrame() override;
    engine::Routine CreateNamedRoutine(std::string_view name, const engine::RoutineArgument& argument) override;
};

}  // namespace game
