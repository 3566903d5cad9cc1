#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/render/part_rig.h"
#include "engine/platform/render/sprite_catalog.h"

namespace engine::platform {

// The rasteriser's scale (the "scale" of a manifest the game names; 1 when there is none) and the
// nine-slice borders of the pictures that have them (interface_slices.json). They need no GPU, so
// checks of the art's geometry read them the same way the catalog does.
float ReadArtScale(const std::string& scaleManifestPath);
std::map<std::string, SpriteFrame, std::less<>> ReadSliceBorders(const std::string& slicesPath);

// The art as OpenGL ES 2 textures, loaded from the rasterised PNGs the first time a name is
// drawn (a name is the PNG's path under the art folder without ".png"; a bare file name is also
// found one folder down). Pictures are stored
// with premultiplied alpha so that their edges filter cleanly. The rasteriser's scale, read from
// the manifest the game names, turns pixel sizes back into reference pixels; nine-slice borders come
// from interface_slices.json, the jointed figures from <art>/<name>/<name>_parts.json and
// <animation>/<name>_motion.json.
//
// Needs a current GL context for every call after construction.
class ArtCatalog : public SpriteCatalog {
public:
    ArtCatalog(std::string artDirectory, std::string animationDirectory, const std::string& slicesPath,
               const std::string& scaleManifestPath);
    ~ArtCatalog() override;
    ArtCatalog(const ArtCatalog&) = delete;
    ArtCatalog& operator=(const ArtCatalog&) = delete;

    const SpriteFrame* FindSprite(std::string_view name) override;
    const PartRig* FindRig(std::string_view name) override;
    const SpriteFrame& White() override { return white_; }
    const SpriteFrame& Disc() override { return disc_; }

    // Where the pictures come from. By default PNG files decoded here; a platform that draws
    // its pictures itself (the web page has the browser rasterise SVG) gives a source of its
    // own: files are looked for with its extension, and `load` makes a texture for one and
    // tells its size in pixels (the texture may still be filling in when it returns).
    struct PictureSource {
        std::string extension = ".png";
        std::function<bool(const std::string& path, int& texture, int& width, int& height)> load;
    };
    void SetPictureSource(PictureSource source) { source_ = std::move(source); }

    // The file a picture name stands for (which need not exist); needs no GL context.
    static std::string PicturePath(const std::string& artDirectory, const std::string& name, const std::string& extension);

    // Makes a texture of premultiplied RGBA pixels; for fonts and the built-in pictures.
    static int MakeTexture(int width, int height, const unsigned char* rgba, bool mipmaps);
    float ArtScale() const { return artScale_; }
    // The texture count, for tests of loading.
    std::size_t LoadedCount() const { return sprites_.size(); }
    const std::string& LastError() const { return lastError_; }

private:
    struct Entry {
        bool found = false;
        SpriteFrame frame;
    };
    struct RigEntry {
        std::unique_ptr<PartRig> rig;
    };
    Entry Load(const std::string& name);
    std::string PathOf(const std::string& name) const;

    std::string artDirectory_;
    PictureSource source_;
    std::string animationDirectory_;
    float artScale_ = 1;
    bool mipmaps_ = false;
    std::map<std::string, Entry, std::less<>> sprites_;
    std::map<std::string, RigEntry, std::less<>> rigs_;
    std::map<std::string, SpriteFrame, std::less<>> slices_;
    SpriteFrame white_;
    SpriteFrame disc_;
    std::string lastError_;
};

}  // namespace engine::platform
