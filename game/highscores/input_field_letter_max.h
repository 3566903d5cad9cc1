#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/text_input_field.h"

namespace game {

// Holds a text input field to `letterMax` characters; three by default, the length of a name on
// the boards. The limit is the field's own, so no text longer than it is ever held, shown or
// handed on, whatever arrives between two frames; the field is also cut every frame, as before.
// Characters are counted as 16-bit text units (a character beyond the basic plane counts two),
// and a cut never splits a character.
//
// Scene: put it on the object of the TextInputField (taken at the first frame).
class InputFieldLetterMax : public engine::ComponentOf<InputFieldLetterMax> {
public:
    int letterMax = 3;
    engine::Handle<engine::TextInputField> inputField;

    // The longest start of the UTF-8 `text` that holds at most `maxUnits` 16-bit text units.
    static std::string_view CutToUnits(std::string_view text, int maxUnits);

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    // Gives the field the limit and cuts what it already holds.
    void ApplyLimit(engine::TextInputField& field) const;
};

}  // namespace game
