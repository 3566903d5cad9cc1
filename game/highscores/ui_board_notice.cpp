#include "game/highscores/ui_board_notice.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "game/highscores/global_highscores.h"

namespace game {

void UIBoardNotice::OnFirstFrame() {
    label_ = Object().GetComponent<engine::Label>();
    if (!board) board = GetWorld().FindFirst<GlobalHighscores>();
    Show();
}

void UIBoardNotice::OnFrame() {
    const GlobalHighscores* global = board.Get();
    if (global && global->BoardRevision() != shownRevision_) Show();
}

void UIBoardNotice::Show() {
    engine::Label* label = label_.Get();
    const GlobalHighscores* global = board.Get();
    if (!label) return;
    shownRevision_ = global ? global->BoardRevision() : 0;
    if (global) {
        label->text = global->RefusalNotice();
    } else {
        label->text.clear();
    }
}

}  // namespace game
