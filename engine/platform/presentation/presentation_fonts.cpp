#include "engine/platform/presentation/presentation_fonts.h"

#include "engine/platform/presentation/renderer.h"

namespace engine::platform {

bool PresentationFonts::Load(const std::string& assetDirectory, FontFace::Baking baking, std::string& error) {
    return display_.Load(DisplayPath(assetDirectory), {std::begin(displayBakeSizes), std::end(displayBakeSizes)}, error,
                         baking) &&
           text_.Load(TextPath(assetDirectory), {std::begin(smallBakeSizes), std::end(smallBakeSizes)}, error, baking);
}

bool PresentationFonts::BakeSpare() { return display_.BakeSpare(glyphsPerSpareRun) || text_.BakeSpare(glyphsPerSpareRun); }

void PresentationFonts::UploadAll(Renderer& renderer) {
    while (BakeSpare()) {
    }
    for (FontFace* face : {&display_, &text_})
        for (FontFace::Bake& bake : face->Bakes()) renderer.UploadBake(bake);
}

void PresentationFonts::UploadWhenPicked(std::function<void(FontFace::Bake&)> upload) {
    display_.onUntextured = text_.onUntextured = std::move(upload);
}

bool PresentationFonts::UploadOneSpare(Renderer& renderer) {
    for (FontFace* face : {&display_, &text_}) {
        for (FontFace::Bake& bake : face->Bakes()) {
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
