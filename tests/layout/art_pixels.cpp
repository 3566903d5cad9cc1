/*
 * Keeps pictures in memory as RGBA bytes and answers what colour a texture shows at a coordinate.
 * FindSprite loads a PNG on first request, takes its layout figures from the art index and
 * remembers the result by name; AddPicture stores pixels under a new texture number, which Texel
 * uses to find them again.
 */
#include "layout/art_pixels.h"

#include <stb_image.h>

#include <algorithm>

namespace layout_check {

using engine::platform::TextureId;

// Figures are not offered, so the index needs no animation folder.
ArtPixels::ArtPixels(std::string artDirectory, const std::string& slicesPath) : index_(std::move(artDirectory), "", slicesPath) {
    // An empty name gives the picture a texture number but no entry, so FindSprite cannot return
    // it.
    white_.texture = AddPicture("", 1, 1, {255, 255, 255, 255}, 1, 1);
    // Particles are drawn with the disc; they come and go, so they count as see-through here.
    disc_.texture = AddPicture("", 1, 1, {0, 0, 0, 0}, 64, 64);
    disc_.designWidth = disc_.designHeight = 64;
}

TextureId ArtPixels::AddPicture(const std::string& name, int width, int height, const std::vector<std::uint8_t>& rgba,
                                float designWidth, float designHeight) {
    pictures_.push_back({width, height, rgba});
    // The number is the count after adding, so the first picture is 1 and sits at index 0.
    // Pictures are never removed, which keeps earlier numbers valid.
    const TextureId texture{static_cast<unsigned>(pictures_.size())};
    if (!name.empty()) {
        Entry entry;
        entry.found = true;
        entry.frame = index_.FrameOf(name, width, height, texture);
        entry.frame.designWidth = designWidth;
        entry.frame.designHeight = designHeight;
        entries_[name] = entry;
    }
    return texture;
}

const engine::platform::SpriteFrame* ArtPixels::FindSprite(std::string_view name) {
    if (auto known = entries_.find(name); known != entries_.end())
        return known->second.found ? &known->second.frame : nullptr;
    const std::string path = index_.PicturePath(name, ".png");
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        // A failed load is remembered as not found, so the file is tried only once.
        entries_[std::string(name)] = Entry{};
        return nullptr;
    }
    std::vector<std::uint8_t> rgba(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(pixels);
    // This frame serves only for its design size; AddPicture builds the stored one with the real
    // texture number.
    const engine::platform::SpriteFrame frame = index_.FrameOf(name, width, height, {});
    AddPicture(std::string(name), width, height, rgba, frame.designWidth, frame.designHeight);
    return &entries_[std::string(name)].frame;
}

engine::Color ArtPixels::Texel(TextureId texture, float u, float v) const {
    if (!texture || texture.value > pictures_.size()) return {0, 0, 0, 0};
    const Picture& picture = pictures_[texture.value - 1];
    // With a width of 4, u = 0.6 gives texel 2, while u = 1 gives 4 and is clamped to 3.
    const int x = std::clamp(static_cast<int>(u * static_cast<float>(picture.width)), 0, picture.width - 1);
    const int y = std::clamp(static_cast<int>(v * static_cast<float>(picture.height)), 0, picture.height - 1);
    const std::uint8_t* texel = &picture.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x)) * 4];
    return engine::Color::FromBytes(texel[0], texel[1], texel[2], texel[3]);
}

}  // namespace layout_check
