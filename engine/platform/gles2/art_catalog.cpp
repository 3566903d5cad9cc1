/*
 * Loads sprite textures by name when they are first asked for and keeps them until the catalogue
 * is destroyed, beside a white pixel and a soft disc made at construction. FindSprite answers from
 * its cache and calls Load on a miss; Load uses the source's own loader when one is set and
 * DecodePicture otherwise. The disc and the pictures decoded here carry premultiplied alpha.
 */
#include "engine/platform/gles2/art_catalog.h"

#ifndef CHOMPSTOP_ART_WITHOUT_PNG
#include <stb_image.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine::platform {

namespace {

// Clearing the lowest set bit leaves 0 only for a power of two: 64 & 63 = 0, but 48 & 47 = 32.
[[maybe_unused]] bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

}  // namespace

ArtCatalog::ArtCatalog(ArtIndex index, TextureStore& textures) : index_(std::move(index)), textures_(textures) {
    const unsigned char whitePixel[4] = {255, 255, 255, 255};
    white_.texture = textures_.Make(1, 1, whitePixel, Mipmaps::None);
    // A disc with a soft rim, premultiplied.
    constexpr int discSize = 64;
    std::vector<unsigned char> disc(discSize * discSize * 4);
    for (int y = 0; y < discSize; ++y) {
        for (int x = 0; x < discSize; ++x) {
            // Pixel centres are mapped to between -1 and 1, which keeps the disc symmetric: x = 0
            // gives about -0.984 and x = 63 about 0.984.
            const float dx = (static_cast<float>(x) + 0.5f) / discSize * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / discSize * 2 - 1;
            const float distance = std::sqrt(dx * dx + dy * dy);
            // Solid out to 5/6 of the radius, then fading to 0 at the edge: distance 0.9 gives 0.1
            // * 6 = 0.6, a byte of 153.
            const float alpha = std::clamp((1 - distance) * 6.0f, 0.0f, 1.0f);
            const auto byte = static_cast<unsigned char>(std::lround(alpha * 255));
            std::memset(&disc[static_cast<std::size_t>((y * discSize + x) * 4)], byte, 4);
        }
    }
    // A power of two, which every OpenGL ES 2 mipmaps.
    disc_.texture = textures_.Make(discSize, discSize, disc.data(), Mipmaps::Build);
    disc_.designWidth = disc_.designHeight = discSize;
}

ArtCatalog::~ArtCatalog() {
    // Names that failed to load are in the map too, but they have no texture to release.
    for (auto& [name, entry] : sprites_)
        if (entry.found) textures_.Release(entry.frame.texture);
    textures_.Release(white_.texture);
    textures_.Release(disc_.texture);
}

bool ArtCatalog::DecodePicture(const std::string& path, TextureId& texture, int& width, int& height) {
#ifdef CHOMPSTOP_ART_WITHOUT_PNG
    // A build whose platform always gives its own source (the web page) leaves the PNG decoder out.
    (void)path, (void)texture, (void)width, (void)height;
    return false;
#else
    int channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!pixels) return false;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t index = 0; index < count; ++index) {
        unsigned char* pixel = pixels + index * 4;
        const unsigned alpha = pixel[3];
        // Adding 127 rounds to the nearest value: 200 at alpha 127 gives 25527 / 255 = 100, where
        // plain division gives 99.
        for (int channel = 0; channel < 3; ++channel) pixel[channel] = static_cast<unsigned char>((pixel[channel] * alpha + 127) / 255);
    }
    // Core OpenGL ES 2 cannot mipmap other sizes, so a 64 × 48 picture goes without unless the
    // store takes any size.
    const bool mipmaps = textures_.MipmapsAnySize() || (IsPowerOfTwo(width) && IsPowerOfTwo(height));
    texture = textures_.Make(width, height, pixels, mipmaps ? Mipmaps::Build : Mipmaps::None);
    stbi_image_free(pixels);
    return true;
#endif
}

ArtCatalog::Entry ArtCatalog::Load(const std::string& name) {
    Entry entry;
    const std::string path = index_.PicturePath(name, source_.extension);
    TextureId texture;
    int width = 0, height = 0;
    const bool loaded = source_.load ? source_.load(path, textures_, texture, width, height)
                                     : DecodePicture(path, texture, width, height);
    if (!loaded) return entry;
    entry.frame = index_.FrameOf(name, width, height, texture);
    entry.found = true;
    return entry;
}

const SpriteFrame* ArtCatalog::FindSprite(std::string_view name) {
    auto known = sprites_.find(name);
    // Failures are stored as well, so a missing picture is tried once and then answered with
    // nullptr.
    if (known == sprites_.end()) known = sprites_.emplace(std::string(name), Load(std::string(name))).first;
    return known->second.found ? &known->second.frame : nullptr;
}

}  // namespace engine::platform
