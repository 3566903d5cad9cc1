#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/render/sprite_catalog.h"

namespace engine {
class Log;
}

namespace engine::platform {

// Finds the pictures the drawing names in the catalog. An empty name is plain colour (the white
// texel); a name the art does not hold is reported once to the log and then drawn as nothing.
class PictureFinder {
public:
    explicit PictureFinder(SpriteCatalog& catalog) : catalog_(catalog) {}

    // Null for a name the art does not hold.
    const SpriteFrame* Find(std::string_view name);
    SpriteCatalog& Catalog() { return catalog_; }
    // Where missing pictures are reported: the log of the world being drawn.
    void SetLog(Log* log) { log_ = log; }

private:
    SpriteCatalog& catalog_;
    std::vector<std::string> warned_;
    Log* log_ = nullptr;
};

}  // namespace engine::platform
