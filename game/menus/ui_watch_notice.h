#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/label.h"

namespace game {

class RoundWatch;

// Tells the player, for a few seconds, why a round could not be watched (RoundWatch::Notice):
// the notice's object shows with the text and hides again. Notices from before its first frame
// are not shown.
//
// Scene: on an object that stays active; `shown` is the plate (with the text) it shows and hides.
class UIWatchNotice : public engine::ComponentOf<UIWatchNotice> {
public:
    static constexpr double ShownSeconds = 4;

    engine::Handle<engine::Label> text;
    // The object that shows and hides (the plate with its text).
    engine::Handle<engine::SceneObject> shown;

    // Shows another notice on the same plate for as long (how a locked skin is unlocked, say).
    void Show(const std::string& notice);

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    engine::Handle<RoundWatch> watch_;
    std::uint32_t seenRevision_ = 0;
    double hideAt_ = -1;
};

}  // namespace game
