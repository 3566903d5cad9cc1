/*
 * Loads the display and text faces and tracks which of their bakes still need drawing or a
 * texture. A bake is first drawn on the CPU, by Load or by runs of BakeSpare, and then uploaded;
 * ForgetTextures clears only the texture handles, so a new context needs uploads but no baking.
 */
#include "engine/platform/presentation/presentation_fonts.h"

#include "engine/platform/gles2/gles2_renderer.h"

namespace engine::platform {

bool PresentationFonts::Load(const std::string& assetDirectory, FontFace::Baking baking, std::string& error) {
    return display_.Load(DisplayPath(assetDirectory), {std::begin(displayBakeSizes), std::end(displayBakeSizes)}, error,
                         baking) &&
           text_.Load(TextPath(assetDirectory), {std::begin(smallBakeSizes), std::end(smallBakeSizes)}, error, baking);
}

bool PresentationFonts::BakeSpare() { return display_.BakeSpare(glyphsPerSpareRun) || text_.BakeSpare(glyphsPerSpareRun); }

void PresentationFonts::UploadAll(Gles2Renderer& renderer) {
    // Finishes the sizes still unbaked, so both faces go up complete.
    while (BakeSpare()) {
    }
    renderer.UploadFont(display_);
    renderer.UploadFont(text_);
}

void PresentationFonts::UploadWhenPicked(std::function<void(FontFace::Bake&)> upload) {
    display_.onUntextured = text_.onUntextured = std::move(upload);
}

bool PresentationFonts::UploadOneSpare(Gles2Renderer& renderer) {
    for (FontFace* face : {&display_, &text_}) {
        for (FontFace::Bake& bake : face->Bakes()) {
            // Skips bakes that are already up, still being drawn, or without pixels to upload.
            if (bake.texture || !bake.ready || bake.alpha.empty()) continue;
            renderer.UploadBake(bake);
            return true;
        }
    }
    return false;
}

void PresentationFonts::ForgetTextures() {
    for (FontFace* face : {&display_, &text_})
        for (FontFace::Bake& bake : face->Bakes()) bake.texture = {};
}

}  // namespace engine::platform
