#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/platform/render/draw_list.h"
#include "engine/platform/render/font_face.h"
#include "engine/platform/render/picture_finder.h"
#include "engine/platform/render/presentation_file.h"
#include "engine/platform/render/sprite_drawer.h"
#include "engine/platform/render/text_drawer.h"
#include "engine/platform/render/text_field_layout.h"
#include "engine/platform/render/text_layout.h"
#include "engine/ui/interface_motion.h"
#include "engine/ui/interface_order.h"
#include "engine/ui/label.h"

namespace engine {
class ParticleSystem;
class SpriteRenderer;
class TextInputField;
class World;
}  // namespace engine

namespace engine::platform {

class SpriteCatalog;

// What the graphics backend draws for one frame: the play field (which the full-screen effects
// act on) and, on top of it, the interface.
struct FrameDrawing {
    Color background = Color::Black();
    // Chromatic aberration of the play field, 0 (none) to 1.
    float aberration = 0;
    DrawList field;
    DrawList interface;
    // The world's screen the lists are laid out on, in pixels. A renderer given a viewport of
    // another size (a played-back round keeps the screen it was played on) fits this screen into
    // it, keeping its shape.
    int screenWidth = 0, screenHeight = 0;
};

// Turns the components of a world into draw lists, in screen pixels of the world's screen size:
//   - sprite renderers and particle systems, by draw order (creation order breaks ties), placed
//     by their object's transform as the main camera sees it (SpriteDrawer, DrawParticles);
//   - the interface in its order (see InterfaceOrder): images (DrawImage), labels and text fields
//     (TextDrawer, LayOutTextField), all faded by their panel groups and cut to what the masks
//     above them leave (each batch carries its clip for the backend).
// Nothing is allocated once the buffers have grown.
class SceneDrawer {
public:
    SceneDrawer(SpriteCatalog& catalog, InterfaceFonts fonts, const InterfaceMotions* motions = nullptr,
                std::vector<Flipbook> flipbooks = {});

    void Build(World& world, FrameDrawing& frame);

    // The text of a field in `rect` (screen pixels, as laid out), drawn at `screenScale` pixels
    // per reference pixel.
    TextFieldLayout LayOutTextField(const TextInputField& field, ScreenRect rect, float screenScale);
    // While the platform's own input covers a field (the browser's text box), the field's text
    // and caret are left to it; the field's frame is still drawn. Null draws every field's text.
    void SetTextShownByPlatform(const TextInputField* field) { textShownByPlatform_ = field; }

    // Lays out one text in `rect` (screen pixels) as labels are (see LayOutText); exposed for tests
    // and tools. An outline of `outlinePixels` screen pixels goes under every glyph first.
    void DrawText(DrawList& list, std::string_view text, float referenceSize, float screenScale, ScreenRect rect,
                  TextAlignment alignment, Color color, float outlinePixels = 0, Color outlineColor = Color::Black(),
                  int rows = 0) {
        text_.Draw(list, text, referenceSize, screenScale, rect, alignment, color, outlinePixels, outlineColor, rows);
    }
    const InterfaceFonts& Fonts() const { return text_.Fonts(); }

    // Draws one element's picture as the interface does (`screenScale` times the element's motion
    // scale); exposed for tools that look at what lies under a text.
    void DrawImage(const InterfaceElement& element, float screenScale, DrawList& list);

    // Screen pixels per reference pixel of the interface in this world.
    static float ScreenScale(const World& world);
    // Where a text field's text goes, as LayOutTextField sets it: its rectangle less the inset, and
    // the text's size in reference pixels at `screenScale` (its label's, or half the field's height
    // without one), both with the element's motion.
    struct FieldText {
        ScreenRect inner;
        float referenceSize;
    };
    FieldText FieldTextOf(const InterfaceElement& element, float screenScale);

private:
    struct FieldItem {
        int drawOrder;
        std::uint64_t creation;
        SpriteRenderer* sprite;
        ParticleSystem* particles;
    };

    void DrawField(World& world, DrawList& list);
    // The keyboard's focus ring around a control (InterfaceInput::FocusRing).
    void DrawFocusRing(ScreenRect around, float screenScale, DrawList& list);
    void DrawInterface(World& world, DrawList& list);
    // A field's text, its placeholder while it is empty, and the caret while it has the focus.
    void DrawFieldText(const World& world, const InterfaceElement& element, const TextInputField& field, bool focused,
                       float screenScale, DrawList& list);

    PictureFinder pictures_;
    TextDrawer text_;
    SpriteDrawer spriteDrawer_;
    const InterfaceMotions* motions_;
    InterfaceOrder interfaceOrder_;
    std::vector<FieldItem> fieldItems_;
    // Search buffers kept between frames, so that gathering the scene allocates nothing.
    std::vector<SpriteRenderer*> sprites_;
    std::vector<ParticleSystem*> particleSystems_;
    std::string fieldText_;
    const TextInputField* textShownByPlatform_ = nullptr;
};

}  // namespace engine::platform
