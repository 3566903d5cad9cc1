#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/label.h"
#include "engine/ui/text_input_field.h"

namespace game {

// Keeps the player's name, entered in a text input field, in the preference "PlayerName". At its
// first frame a stored name is put into the field. The name is stored when SetPlayerName is
// invoked: the component binds it to the field's value-changed and end-of-edit events itself, so
// the stored name is always the text the field holds and shows (a letter limit on the field
// included). A stored name that the field cannot hold whole is stored again as the field cut it.
// A name the world board would refuse (BoardNameRule) is not stored, so that the player's scores
// never go under it: the name taken last stays, and problemLabel says why the new one was not
// taken until the field holds a name the board takes (or none).
//
// Scene: put it on the object of the name's TextInputField (taken at the first frame); set
// problemLabel (optional) to a label by the field.
class PlayerName : public engine::ComponentOf<PlayerName> {
public:
    static constexpr const char* PreferenceKey = "PlayerName";

    engine::Handle<engine::TextInputField> nameField;
    engine::Handle<engine::Label> problemLabel;

    void SetPlayerName();

protected:
    void OnFirstFrame() override;

private:
    void NameField_OnEdit(const std::string& text);
    // Shows why the board would refuse `text`; true when it would take it.
    bool Check(const std::string& text);
};

}  // namespace game
