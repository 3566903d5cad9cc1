#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/platform/render/texture_id.h"

namespace engine::platform {

// Whether a texture gets a mipmap chain, for pictures drawn smaller than they are.
enum class Mipmaps { None, Build };
// What a texel holds: premultiplied colour and coverage, or one coverage value in both channels
// of a two-channel texture (sampled as L, L, L, A: white text at half the bytes of RGBA).
enum class PixelFormat { Rgba, LuminanceAlpha };

// The OpenGL ES 2 textures of one context. Every texture is made here and deleted here, at the
// latest when the store goes (with the renderer that owns it), so none outlives its context.
//
// Needs a current GL context from construction to destruction.
class TextureStore {
public:
    TextureStore();
    ~TextureStore();
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;

    // A texture of rows of `format` texels (from the top), clamped at its edges and filtered
    // linearly.
    TextureId Make(int width, int height, const unsigned char* pixels, Mipmaps mipmaps,
                   PixelFormat format = PixelFormat::Rgba);
    // Deletes a texture made here; one the store does not hold is left alone.
    void Release(TextureId texture);

    // OpenGL ES 3 and later mipmap pictures of any size; ES 2 (and WebGL 1) only powers of two.
    bool MipmapsAnySize();
    std::size_t Count() const { return textures_.size(); }

private:
    std::vector<unsigned> textures_;
    std::optional<bool> mipmapsAnySize_;
};

}  // namespace engine::platform
