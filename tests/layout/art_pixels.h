#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/platform/render/art_index.h"
#include "engine/platform/render/sprite_catalog.h"

namespace layout_check {

// The art as the desktop build rasterised it, held as pixels in memory so that a check can read
// what a picture shows at a texture coordinate. Names, sizes and nine-slice borders are found
// by the same art index as the renderer's catalogue uses; a picture's "texture" is its number
// here (from 1, as 0 is no texture).
// Jointed figures are not offered: they move, so nothing is judged against them.
class ArtPixels : public engine::platform::SpriteCatalog {
public:
    ArtPixels(std::string artDirectory, const std::string& slicesPath);

    const engine::platform::SpriteFrame* FindSprite(std::string_view name) override;
    const engine::platform::PartRig* FindRig(std::string_view) override { return nullptr; }
    const engine::platform::SpriteFrame& White() override { return white_; }
    const engine::platform::SpriteFrame& Disc() override { return disc_; }

    // The colour (straight alpha) of a texture at a coordinate (0 to 1, origin at the top left),
    // the nearest texel; transparent for a texture that is none of these pictures (a font).
    engine::Color Texel(engine::platform::TextureId texture, float u, float v) const;
    // Adds a picture made in code (for test fixtures) and returns its texture.
    engine::platform::TextureId AddPicture(const std::string& name, int width, int height, const std::vector<std::uint8_t>& rgba,
                   float designWidth, float designHeight);
    const std::string& ArtDirectory() const { return index_.ArtDirectory(); }

private:
    struct Picture {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
    };
    struct Entry {
        bool found = false;
        engine::platform::SpriteFrame frame;
    };

    engine::platform::ArtIndex index_;
    std::map<std::string, Entry, std::less<>> entries_;
    std::vector<Picture> pictures_;
    engine::platform::SpriteFrame white_, disc_;
};

}  // namespace layout_check
