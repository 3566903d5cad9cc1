#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/platform/render/draw_list.h"
#include "engine/platform/render/font_face.h"
#include "engine/platform/render/part_rig.h"
#include "engine/platform/render/text_layout.h"
#include "engine/core/handle.h"
#include "engine/ui/interface_motion.h"
#include "engine/ui/interface_order.h"
#include "engine/ui/label.h"

namespace engine {
class Label;
class ParticleSystem;
class SpriteRenderer;
class TextInputField;
class World;
}  // namespace engine

namespace engine::platform {

class SpriteCatalog;
struct SpriteFrame;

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

// A sprite that plays as a sequence of pictures from the moment it appears, as an explosion.
struct Flipbook {
    std::string sprite;
    std::vector<std::string> frames;
    float secondsPerFrame = 0.06f;
};

// Motions of interface elements by trigger and flipbooks of sprites, read from a JSON file:
//   {"interface": {"Trigger": {"seconds": s, "scale": [from, to], "offset_x": [from, to],
//                  "offset_y": [from, to], "opacity": [from, to], "wave": [amplitude, hertz]}},
//    "flipbooks": {"sprite": {"frames": [...], "seconds_per_frame": s}}}
bool LoadPresentation(const std::string& path, InterfaceMotions& motions, std::vector<Flipbook>& flipbooks,
                      std::string& error);

// How a text field's text is set, in screen pixels: where it may run (the field's rectangle less
// its inset on either side), its size and colours, and the face it is drawn with. The page's own
// input, which stands in for a field while the player types in the browser, is set from the same
// numbers, so that the text does not move or change when the edit ends.
struct TextFieldLayout {
    ScreenRect inner;
    // Padding either side of the text: the frame's nine-slice border (its rim and rounding), or a
    // small margin for a field without a sliced frame.
    float inset = 0;
    // The text's height from the font's ascender to its descender, as DrawText takes it.
    float pixelSize = 0;
    float referenceSize = 0;
    Color color;
    // The placeholder is the text colour at `placeholderStrength`.
    Color placeholderColor;
    static constexpr float placeholderStrength = 0.7f;
    TextAlignment alignment;
    const FontFace* face = nullptr;
};

// Turns the components of a world into draw lists, in screen pixels of the world's screen size:
//   - sprite renderers and particle systems, by draw order (creation order breaks ties), placed
//     by their object's transform as the main camera sees it, tinted by their colour; a sprite
//     that names a jointed figure is drawn from its parts, posed by its object's animator;
//   - the interface in its order (see InterfaceOrder): images with their fill, nine-sliced where
//     the art has borders, labels (with their outline) and text fields, all faded by their panel
//     groups and cut to
//     what the masks above them leave (each batch carries its clip for the backend).
// Particles are worked out from the time of their system's last play alone, so a burst looks the
// same however the frames fall. Nothing is allocated once the buffers have grown.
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
                  TextAlignment alignment, Color color, float outlinePixels = 0, Color outlineColor = Color::Black());
    const InterfaceFonts& Fonts() const { return fonts_; }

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
    struct FlipbookPlay {
        const SpriteRenderer* sprite;
        Handle<SpriteRenderer> alive;
        double start;
        std::uint64_t lastFrame;
    };

    void DrawSprite(World& world, SpriteRenderer& sprite, DrawList& list);
    void DrawRig(World& world, SpriteRenderer& sprite, const PartRig& rig, std::string_view skin, DrawList& list);
    void DrawParticles(World& world, ParticleSystem& system, DrawList& list);
    void DrawInterface(World& world, DrawList& list);
    const SpriteFrame* Sprite(std::string_view name);
    void WarnOnce(const std::string& name);
    std::string_view FlipbookPicture(World& world, const SpriteRenderer& sprite);

    SpriteCatalog& catalog_;
    InterfaceFonts fonts_;
    const InterfaceMotions* motions_;
    std::vector<Flipbook> flipbooks_;
    std::vector<FlipbookPlay> flipbookPlays_;
    std::uint64_t frameCount_ = 0;
    InterfaceOrder interfaceOrder_;
    std::vector<FieldItem> fieldItems_;
    // Search buffers kept between frames, so that gathering the scene allocates nothing.
    std::vector<SpriteRenderer*> sprites_;
    std::vector<ParticleSystem*> particleSystems_;
    std::vector<TextLine> lines_;
    std::string partName_;
    std::vector<std::string> warned_;
    World* world_ = nullptr;
    const TextInputField* textShownByPlatform_ = nullptr;
};

}  // namespace engine::platform
