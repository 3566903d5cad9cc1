#include "game/highscores/player_name.h"

#include "engine/core/world.h"
#include "engine/storage/preferences.h"
#include "game/highscores/board_name_rule.h"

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
    if (!stored.empty() && field->Text() != stored) SetPlayerName();
    else Check(field->Text());
}

void PlayerName::NameField_OnEdit(const std::string&) { SetPlayerName(); }

void PlayerName::SetPlayerName() {
    engine::TextInputField* field = nameField.Get();
    if (field && Check(field->Text())) GetWorld().Prefs().SetString(PreferenceKey, field->Text());
}

bool PlayerName::Check(const std::string& text) {
    // No name at all is the player's choice: their scores go as "N/A".
    const std::optional<std::string> problem = text.empty() ? std::nullopt : BoardNameRule::Problem(text);
    if (engine::Label* label = problemLabel.Get()) label->text = problem ? "Not taken: " + *problem : std::string();
    return !problem;
}

}  // namespace game
