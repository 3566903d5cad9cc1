#include "engine/platform/gles2/texture_store.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>

namespace engine::platform {

TextureStore::TextureStore() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    mipmapsAnySize_ = version && std::strstr(version, "OpenGL ES 2") == nullptr;
    textures_.reserve(256);
}

TextureStore::~TextureStore() {
    if (!textures_.empty()) glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
}

TextureId TextureStore::Make(int width, int height, const unsigned char* rgba, Mipmaps mipmaps) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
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

void TextureStore::Release(TextureId texture) {
    const auto held = std::find(textures_.begin(), textures_.end(), texture.value);
    if (held == textures_.end()) return;
    glDeleteTextures(1, &*held);
    *held = textures_.back();
    textures_.pop_back();
}

}  // namespace engine::platform
