/*
 * Fills a text field from a stored preference at the first frame, then copies the field's text
 * back to the preference on each edit event.
 */
#include "game/highscores/player_name.h"

#include "engine/core/world.h"
#include "engine/storage/preferences.h"

namespace game {

void PlayerName::OnFirstFrame() {
    nameField = Object().GetComponent<engine::TextInputField>();
    engine::TextInputField* field = nameField.Get();
    if (!field) {
        GetWorld().GetLog().Error("PlayerName needs a TextInputField on its object");
        return;
    }
    const std::string stored = GetWorld().Prefs().GetString(PreferenceKey);
    if (!stored.empty()) field->SetText(stored);
    field->OnValueChanged.Subscribe(*this, &PlayerName::NameField_OnEdit, "PlayerName.SetPlayerName");
    field->OnEndEdit.Subscribe(*this, &PlayerName::NameField_OnEdit, "PlayerName.SetPlayerName");
    // The subscriptions come after SetText, so a change the field made to the stored name has to
    // be saved here: "ANNA" cut to "ANN" is stored as "ANN".
    if (!stored.empty() && field->Text() != stored) SetPlayerName();
}

void PlayerName::NameField_OnEdit(const std::string&) { SetPlayerName(); }

void PlayerName::SetPlayerName() {
    if (engine::TextInputField* field = nameField.Get()) GetWorld().Prefs().SetString(PreferenceKey, field->Text());
}

}  // namespace game
