#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/render/scene_drawer.h"
#include "engine/ui/rect_transform.h"
#include "layout/art_pixels.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace layout_check {

// A screen shape a player holds: its size and safe-area insets in CSS pixels and its device-pixel
// ratio. The world is sized in device pixels, as the browser sizes it.
struct Shape {
    std::string name;
    int cssWidth = 0, cssHeight = 0;
    float pixelRatio = 1;
    float insetTop = 0, insetBottom = 0, insetLeft = 0, insetRight = 0;
};

// What the game is given of a shape's screen: the whole of a portrait one, the middle 3 : 4 strip
// of a wider one (as both platforms letterbox it), in device pixels, with the safe area inside it.
struct GameArea {
    int width = 1, height = 1;
    // The safe area's insets from each edge and the safe area itself, in the area's own pixels
    // (bottom-left origin).
    int insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;
    engine::ScreenRect safe;
    // CSS pixels per device pixel.
    float cssPerPixel = 1;
};
GameArea AreaOf(const Shape& shape);

struct Settings {
    GameArea area;
    // Pictures that the background sprite may show (the seas): text over open water must read
    // against every one of them.
    std::vector<std::string> seas;
    // Pressable objects of the play field (their box colliders take the taps), checked like
    // interface controls through the main camera.
    std::vector<const engine::SceneObject*> worldControls;
    // An outline at least this wide (CSS pixels) carries the text: it is judged against it.
    float carryingOutline = 2;
    // Text from this size (CSS pixels) up needs the lower contrast of large text.
    float largeText = 24;
    // No text smaller than this (CSS pixels of its font size); 0 checks none. A phone's body text
    // is about 16 CSS px, and under 12 it needs a squint.
    float smallestText = 0;
    // No control smaller than this on either side (CSS pixels), and none nearer another than
    // `targetSpacing`; 0 checks none. A fingertip covers about 44 CSS px, and a press on a
    // control's edge must not land on its neighbour.
    float smallestTarget = 0;
    float targetSpacing = 0;
};

struct Violation {
    std::string kind;     // off screen, outside safe area, overlap, too close, small target, overflow, too small, contrast
    std::string element;  // the element's name path ("Canvas/Home/Skins")
    std::string detail;   // the numbers
};

// Contrast ratio of two opaque colours, 1 to 21.
float ContrastRatio(engine::Color a, engine::Color b);

// Checks one moment of a world's interface as it would be drawn: every pressable control (an
// enabled button on an active element that takes presses, and the given play-field controls)
// and every visible text lies wholly on the screen and inside the safe area; every control is as
// large as a fingertip and no two controls overlap or stand nearer than the spacing; every text's glyphs stay inside its element; every text reaches 4.5 : 1 contrast
// (3 : 1 when large) against what is drawn behind it. Text is measured by the renderer's own
// layout with the shipped fonts. "Behind" is the outline colour for a carrying outline;
// otherwise the pictures drawn before the text under its glyph box, sampled from the rasterised
// art on a grid and composed in drawing order over the play field as the renderer draws it,
// once per sea; the contrast that 95 % of the samples reach is the text's. Things that move
// (sharks, particles) are see-through here. What an opaque picture drawn later hides wholly (an
// advert's backdrop, a page over the menu) is neither seen nor pressed, so it is not checked.
class Checker {
public:
    // The motions, when given, place and fade the interface as the renderer does.
    Checker(ArtPixels& art, engine::platform::InterfaceFonts fonts, const engine::InterfaceMotions* motions = nullptr);

    std::vector<Violation> Check(engine::World& world, const Settings& settings);

private:
    struct Control {
        std::string name;
        engine::ScreenRect rect;
    };
    bool Inside(std::size_t index, std::size_t ancestor) const;
    void CheckPlacement(const std::string& kind, const std::string& name, engine::ScreenRect rect,
                        const Settings& settings, float width, float height, std::vector<Violation>& found);
    // What the field and the images before `elementIndex` show at a screen point, for each sea.
    void Behind(float x, float y, std::size_t elementIndex, std::vector<engine::Color>& colours);
    engine::Color Compose(const engine::platform::DrawList& list, float x, float y, engine::Color under) const;
    // Whether the pictures from element `first` on (leaving out those inside element `owner`) hide
    // all of `box` that is on the screen: a curtain or a screen over it. What they hide is neither seen nor pressed.
    bool HiddenFrom(std::size_t first, int owner, engine::ScreenRect box, float screenScale);

    ArtPixels& art_;
    engine::platform::InterfaceFonts fonts_;
    engine::platform::SceneDrawer drawer_;
    const engine::InterfaceMotions* motions_;
    engine::ScreenRect screen_;
    engine::InterfaceOrder order_;
    // The play field drawn once per sea, and each element's picture on its own.
    std::vector<std::unique_ptr<engine::platform::FrameDrawing>> fields_;
    std::vector<engine::platform::DrawList> pictures_;
    std::vector<engine::Color> fieldBackgrounds_;
};

// "Canvas/Home/Skins": the names from the root down.
std::string NamePath(const engine::SceneObject& object);

}  // namespace layout_check
