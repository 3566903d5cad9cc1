#include "engine/platform/presentation/presentation_fonts.h"

#include "engine/platform/gles2/gles2_renderer.h"

namespace engine::platform {

bool PresentationFonts::Load(const std::string& assetDirectory, std::string& error) {
    return display_.Load(DisplayPath(assetDirectory), {std::begin(displayBakeSizes), std::end(displayBakeSizes)}, error) &&
           text_.Load(TextPath(assetDirectory), {std::begin(smallBakeSizes), std::end(smallBakeSizes)}, error);
}

void PresentationFonts::UploadAll() {
    Gles2Renderer::UploadFont(display_);
    Gles2Renderer::UploadFont(text_);
}

void PresentationFonts::UploadWhenPicked() { display_.onUntextured = text_.onUntextured = Gles2Renderer::UploadBake; }

bool PresentationFonts::UploadOneSpare() {
    for (FontFace* face : {&display_, &text_}) {
        for (FontFace::Bake& bake : face->Bakes()) {
            if (bake.texture >= 0 || bake.alpha.empty()) continue;
            Gles2Renderer::UploadBake(bake);
            return true;
        }
    }
    return false;
}

void PresentationFonts::ForgetTextures() {
    for (FontFace* face : {&display_, &text_})
        for (FontFace::Bake& bake : face->Bakes()) bake.texture = -1;
}

}  // namespace engine::platform
