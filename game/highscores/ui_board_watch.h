#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/highscores/ui_score_board_mode.h"

namespace game {

class BoardReplays;
class GlobalHighscores;

// The watch controls of the scoreboard's world tab: one beside each shown board entry that has a
// recorded round, none on the other tab, on entries without one, or while the board cannot be
// reached. Pressing one fetches that round and plays it (RoundWatch); the menu comes back to the
// world tab afterwards. A round the board could not bound by the time it took, one played
// offline, has a small mark under its control that says so.
//
// The controls stand on the lines of the names column: its lines are one font size apart (the
// game's faces have no line gap) and centred as a block, so line i of n (the column ends with a
// newline, which makes n + 1 lines) is (n / 2 - i) font sizes above the column's middle. The
// controls' parent is set in the scene at the column's height.
//
// Scene: set `mode`, `names`, the controls (children of one parent, inactive) and their offline
// marks (inactive); the board and its replay list are found at the first frame.
class UIBoardWatch : public engine::ComponentOf<UIBoardWatch> {
public:
    engine::Handle<UIScoreBoardMode> mode;
    engine::Handle<engine::Label> names;
    std::array<engine::Handle<engine::Button>, UIScoreBoardMode::LinesShown> controls;
    std::array<engine::Handle<engine::SceneObject>, UIScoreBoardMode::LinesShown> offlineMarks;

    // The round id a control stands for, empty when it is hidden.
    const std::string& RoundIdAt(std::size_t index) const { return roundIds_[index]; }
    // Whether the control at `index` is shown with its offline mark.
    bool MarkedOfflineAt(std::size_t index) const;
    void PressedControl(std::size_t index);

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void Refresh();

    engine::Handle<GlobalHighscores> board_;
    engine::Handle<BoardReplays> replays_;
    std::array<std::string, UIScoreBoardMode::LinesShown> roundIds_;
    // What the controls were last laid out for.
    bool shownGlobal_ = false;
    std::uint32_t shownBoard_ = 0;
    std::uint32_t shownReplays_ = 0;
    bool laidOut_ = false;
};

}  // namespace game
