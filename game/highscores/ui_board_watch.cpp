#include "game/highscores/ui_board_watch.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "game/highscores/board_replays.h"
#include "game/highscores/global_highscores.h"
#include "game/replay/round_watch.h"

namespace game {

void UIBoardWatch::OnFirstFrame() {
    board_ = GetWorld().FindFirst<GlobalHighscores>();
    replays_ = GetWorld().FindFirst<BoardReplays>();
    for (std::size_t index = 0; index < controls.size(); ++index) {
        // The callback holds a handle, not `this`, so a press does nothing once the component is
        // gone.
        if (engine::Button* control = controls[index].Get())
            control->OnClick.Subscribe([watch = engine::Handle<UIBoardWatch>(this), index] {
                if (UIBoardWatch* self = watch.Get()) self->PressedControl(index);
            });
    }
    Refresh();
}

void UIBoardWatch::OnFrame() {
    const UIScoreBoardMode* board = mode.Get();
    const bool global = board && board->GlobalSelected();
    const GlobalHighscores* highscores = board_.Get();
    const BoardReplays* replays = replays_.Get();
    // An absent object counts as revision 0 here and in Refresh, so its absence alone causes no
    // repeated layout.
    if (laidOut_ && global == shownGlobal_ && (highscores ? highscores->BoardRevision() : 0) == shownBoard_ &&
        (replays ? replays->Revision() : 0) == shownReplays_)
        return;
    Refresh();
}

void UIBoardWatch::Refresh() {
    const UIScoreBoardMode* board = mode.Get();
    const GlobalHighscores* highscores = board_.Get();
    const BoardReplays* replays = replays_.Get();
    shownGlobal_ = board && board->GlobalSelected();
    shownBoard_ = highscores ? highscores->BoardRevision() : 0;
    shownReplays_ = replays ? replays->Revision() : 0;
    laidOut_ = true;

    // The board last read stays shown after a failed read, and its rounds can still be watched.
    const bool showing = shownGlobal_ && highscores && highscores->Highscores();
    const std::size_t lines = showing ? std::min(highscores->Highscores()->size(), controls.size()) : 0;
    const engine::Label* column = names.Get();
    const float pitch = column ? column->fontSize : 60;
    for (std::size_t index = 0; index < controls.size(); ++index) {
        std::string roundId;
        bool offline = false;
        if (index < lines && replays) {
            const Highscore& entry = (*highscores->Highscores())[index];
            roundId = replays->RoundIdFor(index, entry.username, entry.score);
            offline = replays->PlayedOfflineFor(index, entry.username, entry.score);
        }
        roundIds_[index] = roundId;
        if (engine::SceneObject* mark = offlineMarks[index].Get(); mark && mark->IsActiveSelf() != offline)
            mark->SetActive(offline);
        engine::Button* control = controls[index].Get();
        if (!control) continue;
        if (auto* rect = control->Object().GetComponent<engine::RectTransform>()) {
            if (column && column->rows > 0) {
                // A column set in rows: the control stands in the middle of its entry's row, and
                // the column beside the names spans the same height.
                const float middle = 1 - (static_cast<float>(index) + 0.5f) / static_cast<float>(column->rows);
                rect->anchorMin.y = rect->anchorMax.y = middle;
                rect->anchoredPosition.y = 0;
            } else {
                rect->anchoredPosition.y = pitch * (static_cast<float>(lines) / 2 - static_cast<float>(index));
            }
        }
        const bool shown = !roundId.empty();
        if (control->Object().IsActiveSelf() != shown) control->Object().SetActive(shown);
    }
}

bool UIBoardWatch::MarkedOfflineAt(std::size_t index) const {
    const engine::SceneObject* mark = index < offlineMarks.size() ? offlineMarks[index].Get() : nullptr;
    return mark && mark->IsActiveInHierarchy();
}

void UIBoardWatch::PressedControl(std::size_t index) {
    if (index >= roundIds_.size() || roundIds_[index].empty()) return;
    if (RoundWatch* watch = GetWorld().FindFirst<RoundWatch>()) {
        watch->WatchBoardRound(roundIds_[index]);
    } else {
        GetWorld().GetLog().Error("There is no RoundWatch to play the round");
    }
}

}  // namespace game
