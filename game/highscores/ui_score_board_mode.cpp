#include "game/highscores/ui_score_board_mode.h"

#include <algorithm>
#include <string>

#include "engine/core/world.h"
#include "game/highscores/global_highscores.h"
#include "game/highscores/local_highscore_list.h"

namespace game {

void UIScoreBoardMode::OnFirstFrame() {
    localHighscores = GetWorld().FindFirst<LocalHighscoreList>();
    globalHighscores = GetWorld().FindFirst<GlobalHighscores>();
    // The columns open on the local list (it writes them at its own first frame), so its tab is
    // the one marked until another is pressed.
    ShowTabs(true);
    ShowBoardMessage(false);
    ShowEmptyBoardMessage(false);
    SetNotice({});
}

void UIScoreBoardMode::OnFrame() {
    // A read that answers (or fails) while the world tab is open shows at once.
    if (!globalSelected_) return;
    const GlobalHighscores* global = globalHighscores.Get();
    if (global && global->BoardRevision() != shownRevision_) SetGlobal();
}

void UIScoreBoardMode::ShowBoardMessage(bool shown) {
    if (engine::Label* message = boardMessage.Get()) message->Object().SetActive(shown);
}

void UIScoreBoardMode::ShowEmptyBoardMessage(bool shown) {
    if (engine::Label* message = emptyBoardMessage.Get()) message->Object().SetActive(shown);
}

void UIScoreBoardMode::SetNotice(const std::string& text) {
    if (engine::Label* notice = boardNotice.Get()) notice->text = text;
}

// Both tabs are recoloured on each call, so no colour from the earlier selection remains.
void UIScoreBoardMode::ShowTabs(bool localSelected) {
    const engine::Color selectedText = engine::Color::White(), selectedBack = engine::Color::Black();
    const engine::Color otherText = engine::Color::Black(), otherBack = engine::Color::White();
    if (engine::Label* caption = localText.Get()) caption->color = localSelected ? selectedText : otherText;
    if (engine::Image* back = localImage.Get()) back->color = localSelected ? selectedBack : otherBack;
    if (engine::Label* caption = globalText.Get()) caption->color = localSelected ? otherText : selectedText;
    if (engine::Image* back = globalImage.Get()) back->color = localSelected ? otherBack : selectedBack;
}

void UIScoreBoardMode::ClearColumns() {
    if (engine::Label* column = names.Get()) column->text.clear();
    if (engine::Label* column = scores.Get()) column->text.clear();
}

void UIScoreBoardMode::SetLocal() {
    globalSelected_ = false;
    ShowBoardMessage(false);
    ShowEmptyBoardMessage(false);
    SetNotice({});
    ShowTabs(true);
    ClearColumns();
    if (LocalHighscoreList* local = localHighscores.Get()) local->ShowScores();
}

void UIScoreBoardMode::SetGlobal() {
    ShowTabs(false);
    ClearColumns();
    static const std::optional<std::vector<Highscore>> noBoard;
    const GlobalHighscores* global = globalHighscores.Get();
    globalSelected_ = true;
    shownRevision_ = global ? global->BoardRevision() : 0;
    const std::optional<std::vector<Highscore>>& board = global ? global->Highscores() : noBoard;
    const bool unreachable = global && global->BoardUnreachable();
    // A board read before stays after a later read fails: the player sees the scores there are,
    // and the notice says they may be out of date. Without one the message takes the columns'
    // place until the board answers.
    ShowBoardMessage(unreachable && !board);
    ShowEmptyBoardMessage(board && board->empty());
    SetScoresToGlobal(board);
    const std::string& refusal = global ? global->RefusalNotice() : std::string();
    if (!refusal.empty()) {
        SetNotice(refusal);
    } else {
        SetNotice(unreachable && board ? staleBoardNotice : std::string());
    }
}

void UIScoreBoardMode::SetScoresToGlobal(const std::optional<std::vector<Highscore>>& highscores) {
    if (!highscores) return;
    // The explicit type is needed because size() and LinesShown differ in type. A board of 12
    // shows 9 lines, one of 4 shows 4.
    const std::size_t count = std::min<std::size_t>(highscores->size(), LinesShown);
    if (engine::Label* column = names.Get()) {
        for (std::size_t index = 0; index < count; ++index) {
            const std::string& name = (*highscores)[index].username;
            // A nameless entry still takes a line, since skipping it would shift the names against
            // the scores: an unnamed 30 reads N/A beside 30.
            column->text += (name.empty() ? std::string("N/A") : name) + "\n";
        }
    }
    if (engine::Label* column = scores.Get()) {
        for (std::size_t index = 0; index < count; ++index) column->text += std::to_string((*highscores)[index].score) + "\n";
    }
}

}  // namespace game
