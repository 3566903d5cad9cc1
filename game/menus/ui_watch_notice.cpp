#include "game/menus/ui_watch_notice.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "game/replay/round_watch.h"

namespace game {

void UIWatchNotice::OnFirstFrame() {
    watch_ = GetWorld().FindFirst<RoundWatch>();
    if (const RoundWatch* watch = watch_.Get()) seenRevision_ = watch->NoticeRevision();
    if (engine::SceneObject* object = shown.Get()) object->SetActive(false);
}

void UIWatchNotice::Show(const std::string& notice) {
    engine::SceneObject* object = shown.Get();
    if (!object) return;
    if (engine::Label* label = text.Get()) label->text = notice;
    object->SetActive(true);
    hideAt_ = GetWorld().Time() + ShownSeconds;
}

void UIWatchNotice::OnFrame() {
    engine::World& world = GetWorld();
    const RoundWatch* watch = watch_.Get();
    engine::SceneObject* object = shown.Get();
    if (!object) return;
    // Tested before the timeout, so a notice that comes while the plate is up replaces its text
    // and restarts the full ShownSeconds.
    if (watch && watch->NoticeRevision() != seenRevision_) {
        seenRevision_ = watch->NoticeRevision();
        if (engine::Label* label = text.Get()) label->text = watch->Notice();
        object->SetActive(true);
        hideAt_ = world.Time() + ShownSeconds;
    } else if (hideAt_ >= 0 && world.Time() >= hideAt_) {
        hideAt_ = -1;
        object->SetActive(false);
    }
}

}  // namespace game
