#pragma once

#include <map>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace game {

// Shows the stored level, its rank name and the progress towards the next level, once, at its
// first frame; it does not refresh afterwards.
//
// Scene: set levelText, levelRankText and levelFlashFill (any may be left empty). It reads the
// level file and looks up nothing else.
class UISetLevelDisplay : public engine::ComponentOf<UISetLevelDisplay> {
public:
    engine::Handle<engine::Label> levelText;
    engine::Handle<engine::Label> levelRankText;
    engine::Handle<engine::Image> levelFlashFill;
    // Rank names by tens of levels.
    std::map<int, std::string> levelRanks;

    UISetLevelDisplay();

    // The rank name shown for a level: the nearest ten (halves to the even ten), and "Shark God"
    // above 90.
    std::string RankName(int level) const;

protected:
    void OnFirstFrame() override;
};

}  // namespace game
