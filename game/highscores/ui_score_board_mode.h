#pragma once

#include <cstdint>
#include <optional>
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
// then shows empty columns. boardMessage (optional, hidden by the scene) is shown on the world tab
// while the board cannot be reached; the tab redraws itself when the board's state changes.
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
    // Opens on the world tab rather than the local one (coming back from a watched board round).
    bool openOnGlobal = false;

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

    bool globalSelected_ = false;
    std::uint32_t shownRevision_ = 0;
};

}  // namespace game
