#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/gles2/texture_store.h"
#include "engine/platform/render/scene_drawer.h"

namespace engine::platform {

// Draws a FrameDrawing with OpenGL ES 2 (and so WebGL 1): one shader for textured, tinted
// triangles with premultiplied alpha, and, when the play field has chromatic aberration, a pass
// that draws the field into a texture first and splits its colour channels outwards from the
// centre on the way to the screen. The interface is drawn after that pass, unsplit. Batches with a
// clip are cut to it with the scissor. The renderer owns the context's textures (`Textures()`):
// the art catalog and the fonts make theirs there.
//
// Needs a current GL context from construction to destruction.
class Gles2Renderer {
public:
    Gles2Renderer();
    ~Gles2Renderer();
    Gles2Renderer(const Gles2Renderer&) = delete;
    Gles2Renderer& operator=(const Gles2Renderer&) = delete;

    // False if a shader did not compile; `Error()` says why.
    bool Ready() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    // Draws into the current framebuffer, `width` × `height` pixels, at (`x`, `y`).
    void Draw(const FrameDrawing& frame, int x, int y, int width, int height);
    // The pixels of the framebuffer as RGBA rows from the top, for screenshots.
    static void ReadPixels(int x, int y, int width, int height, std::vector<std::uint8_t>& rgba);

    TextureStore& Textures() { return textures_; }
    // Uploads the baked bitmaps of a font as textures (white, with the coverage as alpha).
    void UploadFont(FontFace& face);
    // Uploads one bake, unless it is already a texture or has no bitmap.
    void UploadBake(FontFace::Bake& bake);

private:
    // Draws a list whose pixels are those of the viewport at (`x`, `y`), where its clips are cut.
    void DrawList(const engine::platform::DrawList& list, int x, int y, int width, int height);
    void EnsureTarget(int width, int height);
    // Fills the vertex buffer and points the three attributes (position, texture, colour) at it.
    void UploadVertices(const DrawVertex* vertices, std::size_t count);

    TextureStore textures_;
    unsigned program_ = 0;
    unsigned aberrationProgram_ = 0;
    unsigned buffer_ = 0;
    int screenUniform_ = -1;
    int amountUniform_ = -1;
    int aberrationScreenUniform_ = -1;
    unsigned targetFramebuffer_ = 0;
    unsigned targetTexture_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0;
    std::string error_;
};

}  // namespace engine::platform
