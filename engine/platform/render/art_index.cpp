/*
 * Finds pictures, their reference sizes and slice borders, and jointed figures from files on disk.
 * The scale and the borders are read once, in the constructor, and FrameOf combines them with a
 * picture's pixel size. Figures are read on demand by FindRig and then kept, failures included.
 */
#include "engine/platform/render/art_index.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/json_text.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/folder.h"

namespace engine::platform {

namespace {

using Json = nlohmann::json;

// A missing manifest, one that is not an object, or one without "scale" gives 1, so a picture's
// pixels then count as reference pixels.
float ReadArtScale(const std::string& scaleManifestPath) {
    const std::optional<std::string> manifest = ReadWholeFile(scaleManifestPath);
    if (!manifest) return 1;
    const Json json = ParseJson(*manifest, false);
    return json.is_object() ? json.value("scale", 1.0f) : 1.0f;
}

std::map<std::string, SpriteFrame, std::less<>> ReadSliceBorders(const std::string& slicesPath) {
    std::map<std::string, SpriteFrame, std::less<>> slices;
    const std::optional<std::string> file = ReadWholeFile(slicesPath);
    if (!file) return slices;
    const Json json = ParseJson(*file, false);
    if (!json.is_object() || !json.contains("borders")) return slices;
    for (auto entry = json["borders"].begin(); entry != json["borders"].end(); ++entry) {
        // An entry that is not a list of four is passed over and its picture simply has no
        // borders; the others still load. The order in the file is left, bottom, right, top.
        if (!entry->is_array() || entry->size() != 4) continue;
        SpriteFrame borders;
        borders.borderLeft = (*entry)[0].get<float>();
        borders.borderBottom = (*entry)[1].get<float>();
        borders.borderRight = (*entry)[2].get<float>();
        borders.borderTop = (*entry)[3].get<float>();
        slices.emplace(entry.key(), borders);
    }
    return slices;
}

}  // namespace

ArtIndex::ArtIndex(std::string artDirectory, std::string animationDirectory, const std::string& slicesPath,
                   const std::string& scaleManifestPath)
    : artDirectory_(std::move(artDirectory)),
      animationDirectory_(std::move(animationDirectory)),
      artScale_(ReadArtScale(scaleManifestPath)),
      slices_(ReadSliceBorders(slicesPath)) {}

std::string ArtIndex::PicturePath(std::string_view name, std::string_view extension) const {
    return PicturePath(artDirectory_, name, extension);
}

// Tries the name as a path first, so a picture directly under the art folder wins over one of the
// same name in a subfolder. When nothing is found the direct path comes back, which gives the
// caller a path to report.
std::string ArtIndex::PicturePath(const std::string& artDirectory, std::string_view name, std::string_view extension) {
    std::string direct = artDirectory;
    direct.append("/").append(name).append(extension);
    if (FileExists(direct)) return direct;
    // A bare name ("Dawn") is looked for one folder down ("backgrounds/Dawn"), folders in
    // alphabetical order, so the same name always finds the same picture.
    for (const FolderEntry& folder : FolderEntries(artDirectory)) {
        if (!folder.isFolder) continue;
        std::string candidate = artDirectory;
        candidate.append("/").append(folder.name).append("/").append(name).append(extension);
        if (FileExists(candidate)) return candidate;
    }
    return direct;
}

SpriteFrame ArtIndex::FrameOf(std::string_view name, int width, int height, TextureId texture) const {
    SpriteFrame frame;
    frame.texture = texture;
    // At an art scale of 2, a picture of 512 × 256 pixels stands for 256 × 128 reference pixels.
    // The borders below are copied as the file gives them, without this division.
    frame.designWidth = static_cast<float>(width) / artScale_;
    frame.designHeight = static_cast<float>(height) / artScale_;
    if (auto slice = slices_.find(name); slice != slices_.end()) {
        frame.borderLeft = slice->second.borderLeft;
        frame.borderBottom = slice->second.borderBottom;
        frame.borderRight = slice->second.borderRight;
        frame.borderTop = slice->second.borderTop;
    }
    return frame;
}

const PartRig* ArtIndex::FindRig(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    // Both halves come from the last slash: "shark/GoldShark" gives the figure "shark" and the
    // skin "GoldShark". A name without a slash, or with nothing before it, is no figure.
    if (slash == std::string_view::npos || slash == 0) return nullptr;
    const std::string_view rigName = name.substr(0, slash);
    auto known = rigs_.find(rigName);
    if (known == rigs_.end()) {
        std::unique_ptr<PartRig> loaded;
        const std::string base(rigName);
        const std::string partsPath = artDirectory_ + "/" + base + "/" + base + "_parts.json";
        // A missing parts file is an ordinary case, since most any picture in a folder may be
        // asked about, and leaves lastError_ untouched; only a rig that fails to load sets it.
        if (FileExists(partsPath)) {
            auto rig = std::make_unique<PartRig>();
            std::string error;
            if (rig->Load(partsPath, animationDirectory_ + "/" + base + "_motion.json", error))
                loaded = std::move(rig);
            else
                lastError_ = error;
        }
        // A null is stored as well, so a figure that is absent or broken is not looked for on disk
        // again. Entries are never removed, so a returned rig stays valid as long as the index
        // does.
        known = rigs_.emplace(base, std::move(loaded)).first;
    }
    const PartRig* rig = known->second.get();
    return rig && rig->HasVariant(name.substr(slash + 1)) ? rig : nullptr;
}

}  // namespace engine::platform
