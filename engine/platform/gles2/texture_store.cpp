/*
 * Creates GL textures and keeps their names in one list, from which Release removes single ones
 * and the destructor deletes the rest. Make leaves the new texture bound, so callers cannot count
 * on an earlier binding.
 */
#include "engine/platform/gles2/texture_store.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>

namespace engine::platform {

TextureStore::TextureStore() { textures_.reserve(256); }

// Asked when first needed: in a browser, reading the version waits for the GPU side, and the
// page never needs to (WebGL 1 is OpenGL ES 2, and its pictures come mipmapped or not already).
bool TextureStore::MipmapsAnySize() {
    if (!mipmapsAnySize_) {
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        // A missing version string counts as no, and so does "OpenGL ES 2.0"; "OpenGL ES 3.0"
        // counts as yes.
        mipmapsAnySize_ = version && std::strstr(version, "OpenGL ES 2") == nullptr;
    }
    return *mipmapsAnySize_;
}

TextureStore::~TextureStore() {
    if (!textures_.empty()) glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
}

TextureId TextureStore::Make(int width, int height, const unsigned char* pixels, Mipmaps mipmaps, PixelFormat format) {
    const GLenum layout = format == PixelFormat::Rgba ? GL_RGBA : GL_LUMINANCE_ALPHA;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows are tightly packed: three two-byte texels take 6 bytes, where the default alignment of
    // 4 would step 8 and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, layout, width, height, 0, layout, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps == Mipmaps::Build) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    if (texture != 0) textures_.push_back(texture);
    return {texture};
}

// The last name fills the gap, since order does not matter: releasing 7 from 7, 8, 9 leaves 9, 8.
// The GL delete comes first, while the slot still holds the old name.
void TextureStore::Release(TextureId texture) {
    const auto held = std::find(textures_.begin(), textures_.end(), texture.value);
    if (held == textures_.end()) return;
    glDeleteTextures(1, &*held);
    *held = textures_.back();
    textures_.pop_back();
}

}  // namespace engine::platform
