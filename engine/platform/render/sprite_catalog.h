#pragma once

#include <string_view>

#include "engine/platform/render/texture_id.h"

namespace engine::platform {

class PartRig;

// A picture of the art, as the renderer has loaded it.
struct SpriteFrame {
    TextureId texture;
    // Texture coordinates of the picture, origin at the top left.
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    // Size in reference pixels of the 1080 × 1920 screen that the art is drawn for.
    float designWidth = 1, designHeight = 1;
    // Nine-slice borders in reference pixels (0: the picture stretches whole).
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    bool IsSliced() const { return borderLeft > 0 || borderBottom > 0 || borderRight > 0 || borderTop > 0; }
};

// Where the scene drawer finds pictures by name ("backgrounds/Default", "ui/button") and the
// jointed figures that some sprites name ("shark/GoldShark").
class SpriteCatalog {
public:
    virtual ~SpriteCatalog() = default;
    // Null for a name the art does not hold.
    virtual const SpriteFrame* FindSprite(std::string_view name) = 0;
    virtual const PartRig* FindRig(std::string_view name) = 0;
    // A white texel, for plain colour, and a soft white disc, for particles without a picture.
    virtual const SpriteFrame& White() = 0;
    virtual const SpriteFrame& Disc() = 0;
};

}  // namespace engine::platform
