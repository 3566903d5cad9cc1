/*
 * Looks names up in the catalog and remembers the missing ones.
 */
#include "engine/platform/render/picture_finder.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine::platform {

const SpriteFrame* PictureFinder::Find(std::string_view name) {
    if (name.empty()) return &catalog_.White();
    const SpriteFrame* frame = catalog_.FindSprite(name);
    // A missing name is remembered even without a log, so one set later won't hear of it.
    if (frame || std::find(warned_.begin(), warned_.end(), name) != warned_.end()) return frame;
    warned_.emplace_back(name);
    if (log_) log_->Error("no picture named \"" + std::string(name) + "\" in the art");
    return nullptr;
}

}  // namespace engine::platform
