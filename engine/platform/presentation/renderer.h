#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/presentation/screen_fit.h"
#include "engine/platform/render/art_index.h"
#include "engine/platform/render/font_face.h"
#include "engine/platform/render/scene_drawer.h"
#include "engine/platform/render/sprite_catalog.h"

namespace engine::platform {

// What the presentation core asks of a graphics API, and all it asks: the art's pictures as the
// renderer's textures, the fonts' bakes uploaded, the surface filled with the letterbox, a frame's
// lists drawn into the viewport, the colour-fringe pass made when the core says so, and the pixels
// of what was drawn read back. The game draws with OpenGL ES 2 (gles2/Gles2Renderer, WebGL 1 in the
// page); the core's tests draw with a renderer that only takes notes.
//
// A renderer belongs to one graphics context: the backend makes it with the context current
// (PlatformBackend::MakeRenderer), and its textures, the art's and the fonts', go with it.
class Renderer {
public:
    virtual ~Renderer() = default;

    // The art, each picture made a texture of this renderer the first time it is asked for.
    virtual SpriteCatalog& Art() = 0;
    // Makes a font bake's texture, unless it has one or has no bitmap yet.
    virtual void UploadBake(FontFace::Bake& bake) = 0;

    // The colour-fringe pass, when it was not made with the renderer: StartEffects sets its
    // shaders compiling without waiting for them, PrepareEffects waits; false with `error` when
    // they cannot be used (frames are then drawn without fringes). With `pollLink`, a frame that
    // needs fringes before they are ready is drawn without them rather than waiting.
    virtual void StartEffects(bool pollLink) = 0;
    virtual bool PrepareEffects(std::string& error) = 0;

    // Fills the whole framebuffer, `width` × `height` pixels, with one colour.
    virtual void ClearSurface(int width, int height, float red, float green, float blue) = 0;
    // Draws a frame's lists into the viewport; a frame laid out on a screen of another size is
    // scaled to fit there, centred, its shape kept.
    virtual void Draw(const FrameDrawing& frame, const Viewport& viewport) = 0;
    // The pixels of the framebuffer under `area`, as RGBA rows from the top, for screenshots.
    virtual void ReadPixels(const Viewport& area, std::vector<std::uint8_t>& rgba) = 0;
};

// What a backend makes its renderer with: the art's index, and whether the colour-fringe pass is
// made now (otherwise Renderer::StartEffects and PrepareEffects make it later).
struct RendererSetup {
    ArtIndex art;
    bool effectsNow = true;
};

}  // namespace engine::platform
