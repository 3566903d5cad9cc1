#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Label;
}

namespace game {

// Pops up a short word in the middle of the round ("Double!", "Triple!") that swells, shrinks back
// and vanishes. A new word takes the label over at once; only the shrink that follows the last
// grow to finish empties it.
class UIResponseText : public engine::ComponentOf<UIResponseText> {
public:
    static constexpr float RestingFontSize = 80;
    static constexpr float LargestFontSize = 140;
    static constexpr int maxFontIncrease = 50;
    static constexpr float GrowthPerStep = 1;
    static constexpr float ShrinkPerStep = 2;
    static constexpr float DefaultDuration = 0.5f;

    engine::Handle<engine::Label> responseText;
    bool increasingSize = false;

    // Shows `text` at once and starts its grow-then-shrink animation.
    void PrintDef(std::string_view text);
    void ResetText();

    // Timed routines; the last two can also be started by name with their duration.
    engine::Routine Print(std::string text, float time);
    engine::Routine GrowTextThenShrink(float timeToGrow);
    engine::Routine ShrinkText(float timeToShrink);

protected:
    engine::Routine CreateNamedRoutine(std::string_view name, const engine::RoutineArgument& argument) override;

private:
    void ShowText(std::string_view text);
};

}  // namespace game
