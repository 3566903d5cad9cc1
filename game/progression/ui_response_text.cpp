#include "game/progression/ui_response_text.h"

#include <string>

#include "engine/ui/label.h"

namespace game {

void UIResponseText::ShowText(std::string_view text) {
    if (engine::Label* label = responseText.Get()) label->text.assign(text);
}

void UIResponseText::PrintDef(std::string_view text) {
    ShowText(text);
    StartRoutine("GrowTextThenShrink", GrowTextThenShrink(DefaultDuration));
}

void UIResponseText::ResetText() {
    if (engine::Label* label = responseText.Get()) {
        label->fontSize = RestingFontSize;
        label->text.clear();
    }
}

engine::Routine UIResponseText::Print(std::string text, float time) {
    ShowText(text);
    StartRoutine("GrowTextThenShrink", GrowTextThenShrink(DefaultDuration));
    co_await engine::WaitSeconds{time * 0.5};
    StartRoutine("ShrinkText", ShrinkText(DefaultDuration));
    co_await engine::WaitSeconds{time * 0.5};
    ResetText();
}

engine::Routine UIResponseText::GrowTextThenShrink(float timeToGrow) {
    for (int step = 0; step < maxFontIncrease; ++step) {
        // Set on every step, so that a newer grow keeps older shrinks from touching the size.
        increasingSize = true;
        if (engine::Label* label = responseText.Get(); label && label->fontSize < LargestFontSize)
            label->fontSize += GrowthPerStep;
        co_await engine::WaitSeconds{timeToGrow / maxFontIncrease};
    }
    increasingSize = false;
    StartRoutine("ShrinkText", ShrinkText(timeToGrow));
}

engine::Routine UIResponseText::ShrinkText(float timeToShrink) {
    for (int step = 0; step < maxFontIncrease; ++step) {
        // While a grow is under way this shrink gives way: it runs out its steps without waiting,
        // and the grow's own shrink clears the label later.
        if (increasingSize) continue;
        if (engine::Label* label = responseText.Get(); label && label->fontSize > RestingFontSize)
            label->fontSize -= ShrinkPerStep;
        co_await engine::WaitSeconds{timeToShrink / maxFontIncrease};
    }
    if (!increasingSize) ResetText();
}

engine::Routine UIResponseText::CreateNamedRoutine(std::string_view name, const engine::RoutineArgument& argument) {
    if (name == "GrowTextThenShrink") return GrowTextThenShrink(argument.IsEmpty() ? DefaultDuration : argument.AsFloat());
    if (name == "ShrinkText") return ShrinkText(argument.IsEmpty() ? DefaultDuration : argument.AsFloat());
    return ComponentOf::CreateNamedRoutine(name, argument);
}

}  // namespace game
