#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/label.h"

namespace game {

class GlobalHighscores;

// Tells the player, on the label of its own object, why the world board refused their last score
// and what they can do (GlobalHighscores::RefusalNotice); the label is empty while there is
// nothing to tell. It follows the scene's leaderboard client, found at its first frame, and
// rewrites the label only when the client's board state changes.
class UIBoardNotice : public engine::ComponentOf<UIBoardNotice> {
public:
    engine::Handle<GlobalHighscores> board;

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void Show();

    engine::Handle<engine::Label> label_;
    std::uint32_t shownRevision_ = 0;
};

}  // namespace game
