#pragma once

#include <functional>
#include <string>

#include "engine/platform/render/font_face.h"
#include "engine/platform/render/text_layout.h"

namespace engine::platform {
class Renderer;
}

namespace engine::platform {

// The interface's two faces: the display face, baked at three sizes, and the text face for text
// below 40 pixels, baked at two (see InterfaceFonts). Read from <assets>/fonts/display.otf and
// <assets>/fonts/text.otf.
//
// Their textures go up with the GL context: all at once, or each as text first picks it, with
// the rest following one at a time (a bake is a large texture that holds up the frame that
// uploads it).
class PresentationFonts {
public:
    static constexpr float smallBelow = 40;
    static constexpr int glyphsPerSpareRun = 8;

    static std::string DisplayPath(const std::string& assetDirectory) { return assetDirectory + "/fonts/display.otf"; }
    static std::string TextPath(const std::string& assetDirectory) { return assetDirectory + "/fonts/text.otf"; }

    // Reads both faces and bakes them (now, or as text picks each size); false with `error` when
    // a file cannot be read.
    bool Load(const std::string& assetDirectory, FontFace::Baking baking, std::string& error);
    // Draws a run of glyphs of a size not baked yet (a run keeps a frame short even at the
    // largest size); false once every size of both faces is baked.
    bool BakeSpare();
    // While held, text picks its sizes without baking them (see FontFace::HoldBakes); BakeWanted
    // then draws a run of glyphs of those sizes, false once they are baked.
    void HoldBakes(bool hold) {
        display_.HoldBakes(hold);
        text_.HoldBakes(hold);
    }
    bool BakeWanted() { return display_.BakeWanted(glyphsPerSpareRun) || text_.BakeWanted(glyphsPerSpareRun); }
    InterfaceFonts Fonts() const { return {&display_, &text_, smallBelow}; }
    const FontFace& Display() const { return display_; }
    const FontFace& Text() const { return text_; }

    // Needs the renderer's context current; the textures are the renderer's.
    void UploadAll(Renderer& renderer);
    // Each bake goes up through `upload` when text first picks it.
    void UploadWhenPicked(std::function<void(FontFace::Bake&)> upload);
    // Uploads one baked size no text has picked yet; false once all are up.
    bool UploadOneSpare(Renderer& renderer);
    // The context and its textures are gone: every bake goes up again when next picked.
    void ForgetTextures();

private:
    FontFace display_;
    FontFace text_;
};

}  // namespace engine::platform
