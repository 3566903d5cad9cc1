#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/gles2/art_catalog.h"
#include "engine/platform/gles2/texture_store.h"
#include "engine/platform/presentation/renderer.h"
#include "engine/platform/render/scene_drawer.h"

namespace engine::platform {

// Draws a FrameDrawing with OpenGL ES 2 (and so WebGL 1): one shader for textured, tinted
// triangles with premultiplied alpha, and, when the play field has chromatic aberration, a pass
// that draws the field into a texture first and splits its colour channels outwards from the
// centre on the way to the screen. The interface is drawn after that pass, unsplit. Batches with a
// clip are cut to it with the scissor. The renderer owns the context's textures (`Textures()`):
// its art catalog and the fonts make theirs there.
//
// Needs a current GL context from construction to destruction.
class Gles2Renderer final : public Renderer {
public:
    // A renderer for the current context with the art of `setup` (its pictures from `pictures`
    // when one is given, PNG files otherwise); nullptr, with `error`, when a shader does not
    // compile.
    static std::unique_ptr<Gles2Renderer> Make(RendererSetup setup, const ArtCatalog::PictureSource* pictures,
                                               std::string& error);

    Gles2Renderer();
    ~Gles2Renderer() override;
    Gles2Renderer(const Gles2Renderer&) = delete;
    Gles2Renderer& operator=(const Gles2Renderer&) = delete;

    // False if a shader did not compile; `Error()` says why.
    bool Ready() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    // Makes the colour-fringe pass's program, unless that was done: it is made at the first frame
    // that has fringes otherwise. Asking whether it linked waits for the GPU side to link it, so
    // StartAberration only sets the link going, and PrepareAberration asks; false if it does not
    // link (`Error()` then says why, and frames are drawn without fringes).
    // With `pollLink` (the GL offers KHR_parallel_shader_compile, turned on by the caller), a frame
    // with fringes before the link is done is drawn without them rather than waiting for it: the
    // round's first frame waited 35 to 110 ms for the GPU side here.
    void StartAberration(bool pollLink = false);
    bool PrepareAberration();
    void StartEffects(bool pollLink) override { StartAberration(pollLink); }
    bool PrepareEffects(std::string& error) override;

    // Draws into the current framebuffer, in the viewport; a frame laid out on a screen of another
    // size is scaled to fit there, centred, its shape kept.
    void Draw(const FrameDrawing& frame, const Viewport& viewport) override;
    // The pixels of the framebuffer as RGBA rows from the top, for screenshots.
    void ReadPixels(const Viewport& area, std::vector<std::uint8_t>& rgba) override;

    TextureStore& Textures() { return textures_; }
    // The art, once Make has given the renderer its catalog.
    SpriteCatalog& Art() override { return *art_; }
    // Draws one pixel at the framebuffer's corner, changing nothing, with the picture shader and
    // `texture`: a software GL compiles its drawing state at the first draw (30 ms and more in
    // headless Chromium), which this sets going while the first frame's pictures upload instead
    // of after that frame.
    void WarmUp(TextureId texture);
    // Uploads one bake of a font as a texture (white, with the coverage as alpha), unless it is
    // already a texture or has no bitmap.
    void UploadBake(FontFace::Bake& bake) override;
    // Fills the whole framebuffer, `width` × `height` pixels, with one colour (the letterbox).
    void ClearSurface(int width, int height, float red, float green, float blue) override;

private:
    // Draws a list laid out on a `screenWidth` × `screenHeight` screen into the viewport at
    // (`x`, `y`), where its clips are cut.
    void DrawList(const engine::platform::DrawList& list, int x, int y, int width, int height, int screenWidth,
                  int screenHeight);
    void EnsureTarget(int width, int height);
    // Whether this frame may draw the fringes: linked, or asked without waiting when the link is
    // polled and found not done yet (false).
    bool AberrationUsable();
    // Fills the vertex buffer and points the three attributes (position, texture, colour) at it.
    void UploadVertices(const DrawVertex* vertices, std::size_t count);

    TextureStore textures_;
    // Its textures are the store's: it goes first.
    std::unique_ptr<ArtCatalog> art_;
    unsigned program_ = 0;
    unsigned aberrationProgram_ = 0;
    bool aberrationChecked_ = false;
    bool pollAberrationLink_ = false;
    bool aberrationReady_ = false;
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
