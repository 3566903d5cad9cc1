#include "engine/platform/presentation/presentation_fonts.h"

#include "engine/platform/gles2/gles2_renderer.h"

namespace engine::platform {

bool PresentationFonts::Load(const std::string& assetDirectory, std::string& error) {
    return display_.Load(DisplayPath(assetDirectory), {std::begin(displayBakeSizes), std::end(displayBakeSizes)}, error) &&
           text_.Load(TextPath(assetDirectory), {std::begin(smallBakeSizes), std::end(smallBakeSizes)}, error);
}

void PresentationFonts::UploadAll(Gles2Renderer& renderer) {
    renderer.UploadFont(display_);
    renderer.UploadFont(text_);
}

void PresentationFonts::UploadWhenPicked(std::function<void(FontFace::Bake&)> upload) {
    display_.onUntextured = text_.onUntextured = std::move(upload);
}

bool PresentationFonts::UploadOneSpare(Gles2Renderer& renderer) {
    for (FontFace* face : {&display_, &text_}) {
        for (FontFace::Bake& bake : face->Bakes()) {
            if (bake.texture || bake.alpha.empty()) continue;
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
