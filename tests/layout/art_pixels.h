#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/platform/render/sprite_catalog.h"

namespace layout_check {

// The art as the desktop build rasterised it, held as pixels in memory so that a check can read
// what a picture shows at a texture coordinate. Names, sizes and nine-slice borders are found
// exactly as the renderer's catalogue finds them; a picture's "texture" is its index here.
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
    engine::Color Texel(int texture, float u, float v) const;
    // Adds a picture made in code (for test fixtures) and returns its texture.
    int AddPicture(const std::string& name, int width, int height, const std::vector<std::uint8_t>& rgba,
                   float designWidth, float designHeight);
    const std::string& ArtDirectory() const { return artDirectory_; }

private:
    struct Picture {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
    };
    struct Entry {
        bool found = false;
        engine::platform::SpriteFrame frame;
    };

    std::string artDirectory_;
    float artScale_ = 1;
    std::map<std::string, engine::platform::SpriteFrame, std::less<>> slices_;
    std::map<std::string, Entry, std::less<>> entries_;
    std::vector<Picture> pictures_;
    engine::platform::SpriteFrame white_, disc_;
};

}  // namespace layout_check
