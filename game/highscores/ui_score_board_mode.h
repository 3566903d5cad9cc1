#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/highscores/highscore.h"

namespace game {

class GlobalHighscores;
class LocalHighscoreList;

// The scoreboard's two tabs: the device's own list and the web leaderboard, written into the same
// two columns. The selected tab reads white on black, the other black on white; the local tab is
// marked from the first frame, since the columns open on the local list. Each press
// rebuilds the columns, so pressing a tab twice shows the same nine lines.
//
// Scene: set the two columns and the two tabs' captions and backgrounds; bind the tabs' buttons to
// SetLocal and SetGlobal. At its first frame it looks up the scene's LocalHighscoreList (whose
// columns should be these same labels) and GlobalHighscores; either may be absent, and its tab
// then shows empty columns. On the world tab (the tab redraws itself when the board's state
// changes): boardMessage (optional, hidden by the scene) takes the columns' place while no board
// has been read and the board cannot be reached, emptyBoardMessage (the same) while the board read
// has no scores; boardNotice (optional) says below the columns that the board shown is the last
// one read when a later read failed, and why the board refused the player's last score.
class UIScoreBoardMode : public engine::ComponentOf<UIScoreBoardMode> {
public:
    static constexpr int LinesShown = 9;

    engine::Handle<engine::Label> names;
    engine::Handle<engine::Label> scores;
    engine::Handle<engine::Label> localText;
    engine::Handle<engine::Image> localImage;
    engine::Handle<engine::Label> globalText;
    engine::Handle<engine::Image> globalImage;
    engine::Handle<LocalHighscoreList> localHighscores;
    engine::Handle<GlobalHighscores> globalHighscores;
    engine::Handle<engine::Label> boardMessage;
    engine::Handle<engine::Label> emptyBoardMessage;
    engine::Handle<engine::Label> boardNotice;
    // What boardNotice says while the board shown is the last one read.
    std::string staleBoardNotice = "Can't reach the board; these are the scores last read. Trying again...";

    void SetLocal();
    void SetGlobal();
    // Writes the first nine entries of a board into the columns; a board of fewer entries (or none
    // yet) shows fewer lines.
    void SetScoresToGlobal(const std::optional<std::vector<Highscore>>& highscores);
    // Whether the world tab is the one shown.
    bool GlobalSelected() const { return globalSelected_; }

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void ShowTabs(bool localSelected);
    void ClearColumns();
    void ShowBoardMessage(bool shown);
    void ShowEmptyBoardMessage(bool shown);
    void SetNotice(const std::string& text);

    bool globalSelected_ = false;
    std::uint32_t shownRevision_ = 0;
};

}  // namespace game
