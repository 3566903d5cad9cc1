#include "layout/art_pixels.h"

#include <stb_image.h>

#include <algorithm>

#include "engine/platform/gles2/art_catalog.h"

namespace layout_check {

ArtPixels::ArtPixels(std::string artDirectory, const std::string& slicesPath) : artDirectory_(std::move(artDirectory)) {
    artScale_ = engine::platform::ReadArtScale(artDirectory_ + "/shark/shark_parts.json");
    slices_ = engine::platform::ReadSliceBorders(slicesPath);
    white_.texture = AddPicture("", 1, 1, {255, 255, 255, 255}, 1, 1);
    // Particles are drawn with the disc; they come and go, so they count as see-through here.
    disc_.texture = AddPicture("", 1, 1, {0, 0, 0, 0}, 64, 64);
    disc_.designWidth = disc_.designHeight = 64;
}

int ArtPixels::AddPicture(const std::string& name, int width, int height, const std::vector<std::uint8_t>& rgba,
                          float designWidth, float designHeight) {
    pictures_.push_back({width, height, rgba});
    const int texture = static_cast<int>(pictures_.size()) - 1;
    if (!name.empty()) {
        Entry entry;
        entry.found = true;
        entry.frame.texture = texture;
        entry.frame.designWidth = designWidth;
        entry.frame.designHeight = designHeight;
        if (auto slice = slices_.find(name); slice != slices_.end()) {
            entry.frame.borderLeft = slice->second.borderLeft;
            entry.frame.borderBottom = slice->second.borderBottom;
            entry.frame.borderRight = slice->second.borderRight;
            entry.frame.borderTop = slice->second.borderTop;
        }
        entries_[name] = entry;
    }
    return texture;
}

const engine::platform::SpriteFrame* ArtPixels::FindSprite(std::string_view name) {
    if (auto known = entries_.find(name); known != entries_.end())
        return known->second.found ? &known->second.frame : nullptr;
    const std::string path = engine::platform::ArtCatalog::PicturePath(artDirectory_, std::string(name), ".png");
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        entries_[std::string(name)] = Entry{};
        return nullptr;
    }
    std::vector<std::uint8_t> rgba(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(pixels);
    AddPicture(std::string(name), width, height, rgba, static_cast<float>(width) / artScale_,
               static_cast<float>(height) / artScale_);
    return &entries_[std::string(name)].frame;
}

engine::Color ArtPixels::Texel(int texture, float u, float v) const {
    if (texture < 0 || static_cast<std::size_t>(texture) >= pictures_.size()) return {0, 0, 0, 0};
    const Picture& picture = pictures_[static_cast<std::size_t>(texture)];
    const int x = std::clamp(static_cast<int>(u * static_cast<float>(picture.width)), 0, picture.width - 1);
    const int y = std::clamp(static_cast<int>(v * static_cast<float>(picture.height)), 0, picture.height - 1);
    const std::uint8_t* texel = &picture.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x)) * 4];
    return engine::Color::FromBytes(texel[0], texel[1], texel[2], texel[3]);
}

}  // namespace layout_check
