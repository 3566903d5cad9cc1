#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/render/part_rig.h"
#include "engine/platform/render/sprite_catalog.h"

namespace engine::platform {

// What the art folder holds, without a GPU: where a picture's file is, what size a rasterised
// picture stands for in reference pixels (the rasteriser's scale, from the shark manifest; 1
// when there is none), the nine-slice borders of the pictures that have them
// (interface_slices.json), and the jointed figures, from <art>/<name>/<name>_parts.json and
// <animation>/<name>_motion.json. A picture's name is its path under the art folder without the
// extension; a bare file name is also found one folder down.
class ArtIndex {
public:
    ArtIndex(std::string artDirectory, std::string animationDirectory, const std::string& slicesPath);

    // The file a picture name stands for (which need not exist).
    std::string PicturePath(std::string_view name, std::string_view extension) const;
    static std::string PicturePath(const std::string& artDirectory, std::string_view name, std::string_view extension);

    // The frame of a picture rasterised at `width` × `height` pixels into `texture`: its size in
    // reference pixels and its slice borders.
    SpriteFrame FrameOf(std::string_view name, int width, int height, TextureId texture) const;

    // The figure a sprite name such as "shark/GoldShark" stands for (its rig, when the rig has
    // that skin), read the first time it is asked for; null otherwise.
    const PartRig* FindRig(std::string_view name);

    float ArtScale() const { return artScale_; }
    const std::string& ArtDirectory() const { return artDirectory_; }
    // Why the last figure that failed to load did so.
    const std::string& LastError() const { return lastError_; }

private:
    std::string artDirectory_;
    std::string animationDirectory_;
    float artScale_ = 1;
    std::map<std::string, SpriteFrame, std::less<>> slices_;
    // Null for a figure that is not in the art or did not load, so it is read once either way.
    std::map<std::string, std::unique_ptr<PartRig>, std::less<>> rigs_;
    std::string lastError_;
};

}  // namespace engine::platform
