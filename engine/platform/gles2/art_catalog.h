#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/platform/gles2/texture_store.h"
#include "engine/platform/render/art_index.h"
#include "engine/platform/render/sprite_catalog.h"

namespace engine::platform {

// The art as textures of the renderer's store, made from the rasterised pictures the first time
// a name is drawn; the index says where each picture's file is and what it measures. Pictures
// are stored with premultiplied alpha so that their edges filter cleanly. The catalog hands its
// textures back to the store when it goes, so it must not outlive the store.
//
// Needs a current GL context for every call, construction included.
class ArtCatalog : public SpriteCatalog {
public:
    ArtCatalog(ArtIndex index, TextureStore& textures);
    ~ArtCatalog() override;
    ArtCatalog(const ArtCatalog&) = delete;
    ArtCatalog& operator=(const ArtCatalog&) = delete;

    const SpriteFrame* FindSprite(std::string_view name) override;
    const PartRig* FindRig(std::string_view name) override { return index_.FindRig(name); }
    const SpriteFrame& White() override { return white_; }
    const SpriteFrame& Disc() override { return disc_; }

    // Where the pictures come from. By default PNG files decoded here; a platform that draws
    // its pictures itself (the web page has the browser rasterise SVG) gives a source of its
    // own: files are looked for with its extension, and `load` makes a texture for one in the
    // store and tells its size in pixels (the texture may still be filling in when it returns).
    struct PictureSource {
        std::string extension = ".png";
        std::function<bool(const std::string& path, TextureStore& textures, TextureId& texture, int& width, int& height)>
            load;
    };
    void SetPictureSource(PictureSource source) { source_ = std::move(source); }

    const ArtIndex& Index() const { return index_; }
    // The pictures asked for so far, found or not.
    std::size_t LoadedCount() const { return sprites_.size(); }

private:
    struct Entry {
        bool found = false;
        SpriteFrame frame;
    };
    Entry Load(const std::string& name);
    bool DecodePicture(const std::string& path, TextureId& texture, int& width, int& height);

    ArtIndex index_;
    TextureStore& textures_;
    PictureSource source_;
    std::map<std::string, Entry, std::less<>> sprites_;
    SpriteFrame white_;
    SpriteFrame disc_;
};

}  // namespace engine::platform
