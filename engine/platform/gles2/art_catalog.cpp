#include "engine/platform/gles2/art_catalog.h"

#include <GLES2/gl2.h>
#ifndef CHOMPSTOP_ART_WITHOUT_PNG
#include <stb_image.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::platform {

namespace {

bool ContextHasFullTextures() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // OpenGL ES 3 and later mipmap pictures of any size; ES 2 (and WebGL 1) only powers of two.
    return version && std::strstr(version, "OpenGL ES 2") == nullptr;
}

[[maybe_unused]] bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

}  // namespace

float ReadArtScale(const std::string& scaleManifestPath) {
    using Json = nlohmann::json;
    std::ifstream manifest(scaleManifestPath);
    if (!manifest) return 1;
    const Json json = Json::parse(manifest, nullptr, false);
    return json.is_object() ? json.value("scale", 1.0f) : 1.0f;
}

std::map<std::string, SpriteFrame, std::less<>> ReadSliceBorders(const std::string& slicesPath) {
    using Json = nlohmann::json;
    std::map<std::string, SpriteFrame, std::less<>> slices;
    std::ifstream file(slicesPath);
    if (!file) return slices;
    const Json json = Json::parse(file, nullptr, false);
    if (!json.is_object() || !json.contains("borders")) return slices;
    for (auto entry = json["borders"].begin(); entry != json["borders"].end(); ++entry) {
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

int ArtCatalog::MakeTexture(int width, int height, const unsigned char* rgba, bool mipmaps) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return static_cast<int>(texture);
}

ArtCatalog::ArtCatalog(std::string artDirectory, std::string animationDirectory, const std::string& slicesPath,
                       const std::string& scaleManifestPath)
    : artDirectory_(std::move(artDirectory)), animationDirectory_(std::move(animationDirectory)) {
    mipmaps_ = ContextHasFullTextures();
    artScale_ = ReadArtScale(scaleManifestPath);
    slices_ = ReadSliceBorders(slicesPath);
    const unsigned char whitePixel[4] = {255, 255, 255, 255};
    white_.texture = MakeTexture(1, 1, whitePixel, false);
    // A disc with a soft rim, premultiplied.
    constexpr int discSize = 64;
    std::vector<unsigned char> disc(discSize * discSize * 4);
    for (int y = 0; y < discSize; ++y) {
        for (int x = 0; x < discSize; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / discSize * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / discSize * 2 - 1;
            const float distance = std::sqrt(dx * dx + dy * dy);
            const float alpha = std::clamp((1 - distance) * 6.0f, 0.0f, 1.0f);
            const auto byte = static_cast<unsigned char>(std::lround(alpha * 255));
            std::memset(&disc[static_cast<std::size_t>((y * discSize + x) * 4)], byte, 4);
        }
    }
    disc_.texture = MakeTexture(discSize, discSize, disc.data(), mipmaps_);
    disc_.designWidth = disc_.designHeight = discSize;
}

ArtCatalog::~ArtCatalog() {
    for (auto& [name, entry] : sprites_) {
        if (!entry.found) continue;
        const auto texture = static_cast<GLuint>(entry.frame.texture);
        glDeleteTextures(1, &texture);
    }
    for (const SpriteFrame* frame : {&white_, &disc_}) {
        const auto texture = static_cast<GLuint>(frame->texture);
        glDeleteTextures(1, &texture);
    }
}

std::string ArtCatalog::PathOf(const std::string& name) const { return PicturePath(artDirectory_, name, source_.extension); }

std::string ArtCatalog::PicturePath(const std::string& artDirectory, const std::string& name, const std::string& extension) {
    const std::string direct = artDirectory + "/" + name + extension;
    std::error_code failure;
    if (std::filesystem::is_regular_file(direct, failure)) return direct;
    // A bare name ("Dawn") is looked for one folder down ("backgrounds/Dawn"), folders in
    // alphabetical order, so the same name always finds the same picture.
    std::vector<std::string> folders;
    for (const auto& entry : std::filesystem::directory_iterator(artDirectory, failure))
        if (entry.is_directory()) folders.push_back(entry.path().string());
    std::sort(folders.begin(), folders.end());
    for (const std::string& folder : folders) {
        const std::string candidate = folder + "/" + name + extension;
        if (std::filesystem::is_regular_file(candidate, failure)) return candidate;
    }
    return direct;
}

ArtCatalog::Entry ArtCatalog::Load(const std::string& name) {
    Entry entry;
    const std::string path = PathOf(name);
    int width = 0, height = 0;
    if (source_.load) {
        if (!source_.load(path, entry.frame.texture, width, height)) return entry;
    } else {
#ifdef CHOMPSTOP_ART_WITHOUT_PNG
        // A build whose platform always gives its own source (the web page) leaves the PNG
        // decoder out.
        return entry;
#else
        int channels = 0;
        unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
        if (!pixels) return entry;
        const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        for (std::size_t index = 0; index < count; ++index) {
            unsigned char* pixel = pixels + index * 4;
            const unsigned alpha = pixel[3];
            for (int channel = 0; channel < 3; ++channel) pixel[channel] = static_cast<unsigned char>((pixel[channel] * alpha + 127) / 255);
        }
        const bool mipmaps = mipmaps_ || (IsPowerOfTwo(width) && IsPowerOfTwo(height));
        entry.frame.texture = MakeTexture(width, height, pixels, mipmaps);
        stbi_image_free(pixels);
#endif
    }
    entry.frame.designWidth = static_cast<float>(width) / artScale_;
    entry.frame.designHeight = static_cast<float>(height) / artScale_;
    if (auto slice = slices_.find(name); slice != slices_.end()) {
        entry.frame.borderLeft = slice->second.borderLeft;
        entry.frame.borderBottom = slice->second.borderBottom;
        entry.frame.borderRight = slice->second.borderRight;
        entry.frame.borderTop = slice->second.borderTop;
    }
    entry.found = true;
    return entry;
}

const SpriteFrame* ArtCatalog::FindSprite(std::string_view name) {
    auto known = sprites_.find(name);
    if (known == sprites_.end()) known = sprites_.emplace(std::string(name), Load(std::string(name))).first;
    return known->second.found ? &known->second.frame : nullptr;
}

const PartRig* ArtCatalog::FindRig(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    if (slash == std::string_view::npos || slash == 0) return nullptr;
    const std::string_view rigName = name.substr(0, slash);
    auto known = rigs_.find(rigName);
    if (known == rigs_.end()) {
        RigEntry entry;
        const std::string base(rigName);
        std::ifstream parts(artDirectory_ + "/" + base + "/" + base + "_parts.json");
        if (parts) {
            auto rig = std::make_unique<PartRig>();
            std::string error;
            if (rig->Load(artDirectory_ + "/" + base + "/" + base + "_parts.json",
                          animationDirectory_ + "/" + base + "_motion.json", error))
                entry.rig = std::move(rig);
            else
                lastError_ = error;
        }
        known = rigs_.emplace(base, std::move(entry)).first;
    }
    const PartRig* rig = known->second.rig.get();
    return rig && rig->HasSkin(name.substr(slash + 1)) ? rig : nullptr;
}

}  // namespace engine::platform
