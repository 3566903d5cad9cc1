#pragma once

#include "engine/core/frame_timer.h"
#include "game/cards/card_option.h"

namespace game {

// The combo card: every fourth quick kill adds a growing bonus to the hit spree (0, then 1, 2, …),
// as long as the chain of quick kills is not broken by a pause of doubleTime seconds or by a slower
// kill. A break resets the bonus, not the count of quick kills.
class ComboCard : public engine::ComponentOf<ComboCard, CardOption> {
public:
    void AddToStateHash(engine::StateHasher& hasher) const override;
    // Time since the last quick kill or the last fall-back, in seconds.
    float stackingDoubleTimer = 0;
    // The bonus that the next counted quick kill adds to the hit spree.
    int extraCombo = 0;
    // Quick kills counted in this round.
    int comboNumber = 0;

    // Handler of GameManager::OnSharkKilled; does nothing unless the card was picked.
    void Instance_OnSharkKilled(float timeToKill, bool clicked);

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    // stackingDoubleTimer is summed in whole ticks, so that exactly doubleTime of quiet counts as a
    // break in the frame in which it is reached.
    engine::FrameTimer stackingTimer_;
};

}  // namespace game
