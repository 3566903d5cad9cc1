#include "layout/layout_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/rendering/camera.h"
#include "engine/rendering/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/text_input_field.h"

namespace layout_check {

namespace {

using engine::Color;
using engine::ScreenRect;

// Sub-pixel slack for rounding in the layout.
constexpr float tolerance = 0.5f;

// One decimal place, for messages alone: 2.96 prints as 3.0, so a printed ratio can look as if it
// met a limit that the unrounded value missed.
std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    return text;
}

// A rectangle in CSS pixels of the shape, for messages.
std::string Css(const ScreenRect& rect, float cssPerPixel) {
    return "[x " + Number(rect.x * cssPerPixel) + ", y " + Number(rect.y * cssPerPixel) + ", w " +
           Number(rect.width * cssPerPixel) + ", h " + Number(rect.height * cssPerPixel) + "]";
}

// Undoes the sRGB transfer curve for a channel from 0 to 1: a straight line near black, a power
// curve above it. Luminance must weigh linear light, so 0.5 counts as about 0.214 and not as half.
float Linear(float channel) {
    return channel <= 0.04045f ? channel / 12.92f : std::pow((channel + 0.055f) / 1.055f, 2.4f);
}
// The weights add up to 1, so white gives 1 and black 0. Alpha plays no part; blend a translucent
// colour with Over before measuring it.
float Luminance(Color colour) {
    return 0.2126f * Linear(colour.r) + 0.7152f * Linear(colour.g) + 0.0722f * Linear(colour.b);
}

// Takes `under` as opaque and ignores both colours' own alpha, so the caller passes the strength
// separately. White at 0.25 over black gives 0.25 in each channel.
Color Over(Color top, float alpha, Color under) {
    return {top.r * alpha + under.r * (1 - alpha), top.g * alpha + under.g * (1 - alpha),
            top.b * alpha + under.b * (1 - alpha), 1};
}

// Where the box reaches past `inside`, side by side, in CSS pixels; empty when it does not.
std::string Overhang(const ScreenRect& box, const ScreenRect& inside, float cssPerPixel, float slack = tolerance) {
    // A positive `by` is an overhang. It is compared with the slack in device pixels and scaled
    // afterwards: with a box at x -3, the inside at x 0 and 0.5 CSS pixels per pixel, the text is
    // "left by 1.5". Up is positive y, so "bottom" compares the y origins.
    std::string text;
    auto side = [&](const char* name, float by) {
        if (by <= slack) return;
        if (!text.empty()) text += ", ";
        text += std::string(name) + " by " + Number(by * cssPerPixel);
    };
    side("left", inside.x - box.x);
    side("right", box.x + box.width - (inside.x + inside.width));
    side("bottom", inside.y - box.y);
    side("top", box.y + box.height - (inside.y + inside.height));
    return text;
}

// Calls visit(texel, tint) for every triangle of the list that covers the point, in drawing order:
// the picture's texel there (straight alpha) and the triangle's colour.
template <class Visit>
void ForEachLayerAt(const ArtPixels& art, const engine::platform::DrawList& list, float x, float y, Visit visit) {
    const auto& vertices = list.Vertices();
    for (const engine::platform::DrawBatch& batch : list.Batches()) {
        // A batch's clip cuts its triangles at drawing time, so a point outside it sees none of
        // them. The clip's own edges still count as inside.
        if (batch.clip && (x < batch.clip->x || y < batch.clip->y || x > batch.clip->x + batch.clip->width ||
                           y > batch.clip->y + batch.clip->height))
            continue;
        // Three vertices make a triangle and none are shared through indices. The bound on first +
        // 2 leaves out an incomplete triple at the end of a batch.
        for (int first = batch.firstVertex; first + 2 < batch.firstVertex + batch.vertexCount; first += 3) {
            const auto& a = vertices[static_cast<std::size_t>(first)];
            const auto& b = vertices[static_cast<std::size_t>(first) + 1];
            const auto& c = vertices[static_cast<std::size_t>(first) + 2];
            // Twice the signed area. Triangles with almost none are skipped, as they cover nothing
            // and the weights below divide by it.
            const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
            if (std::abs(area) < 1e-6f) continue;
            // Barycentric weights: how much b and c, and a by what is left of 1, count at the
            // point. Dividing by the signed area makes them come out the same for either winding.
            // A negative weight means that the point lies outside.
            const float wb = ((x - a.x) * (c.y - a.y) - (c.x - a.x) * (y - a.y)) / area;
            const float wc = ((b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y)) / area;
            const float wa = 1 - wb - wc;
            if (wa < 0 || wb < 0 || wc < 0) continue;
            // The same weights interpolate the texture coordinates. The tint is taken from the
            // first vertex alone, so a triangle is treated as one flat colour.
            const float u = wa * a.u + wb * b.u + wc * c.u, v = wa * a.v + wb * b.v + wc * c.v;
            visit(art.Texel(batch.texture, u, v), Color::FromBytes(a.r, a.g, a.b, a.a));
        }
    }
}

}  // namespace

// Works in whole device pixels, since the strip and the insets are cut there. A shape of 800 x 600
// at ratio 1 is wider than 3 : 4 (3200 against 1800), so the area becomes 450 x 600 with 175
// pixels left out on either side.
GameArea AreaOf(const Shape& shape) {
    GameArea area;
    const int width = static_cast<int>(std::lround(shape.cssWidth * shape.pixelRatio));
    const int height = static_cast<int>(std::lround(shape.cssHeight * shape.pixelRatio));
    area.width = width;
    area.height = height;
    int left = 0;
    // Wider than 3 : 4 is no longer upright: the platforms keep the middle strip.
    if (width * 4 > height * 3) {
        // Integer division rounds the strip down; the floor of 1 keeps a very low screen from
        // getting a width of zero.
        area.width = std::max(1, height * 3 / 4);
        left = (width - area.width) / 2;
    }
    area.cssPerPixel = 1 / shape.pixelRatio;
    // Insets in whole pixels, as the platforms hand them to the game; a side inset only counts
    // where it reaches into the strip.
    const float ratio = shape.pixelRatio;
    // The strip's margin uses up the side inset first. With 175 pixels left out, an inset of 200
    // leaves 25 inside the strip, and one of 100 leaves none.
    area.insetLeft = std::max(0, static_cast<int>(std::lround(shape.insetLeft * ratio)) - left);
    area.insetRight = std::max(0, static_cast<int>(std::lround(shape.insetRight * ratio)) - (width - left - area.width));
    area.insetTop = static_cast<int>(std::lround(shape.insetTop * ratio));
    area.insetBottom = static_cast<int>(std::lround(shape.insetBottom * ratio));
    // The origin is at the bottom left, so the bottom inset moves the rectangle up while the top
    // inset shortens it: 960 pixels high with 200 at the top gives y 0 and height 760.
    area.safe = {static_cast<float>(area.insetLeft), static_cast<float>(area.insetBottom),
                 static_cast<float>(area.width - area.insetLeft - area.insetRight),
                 static_cast<float>(area.height - area.insetTop - area.insetBottom)};
    return area;
}

// Sorting the two luminances makes the order of the arguments irrelevant and the result at least
// 1. The added 0.05 keeps black from dividing by zero: white on black is 1.05 / 0.05 = 21.
float ContrastRatio(Color a, Color b) {
    const float first = Luminance(a), second = Luminance(b);
    return (std::max(first, second) + 0.05f) / (std::min(first, second) + 0.05f);
}

// Climbs from the object to the root and puts each parent's name in front, so the result reads
// from the root down. Objects with the same names all the way up get the same path.
std::string NamePath(const engine::SceneObject& object) {
    std::string path = object.Name();
    for (const engine::SceneObject* parent = object.Parent(); parent; parent = parent->Parent())
        path = parent->Name() + "/" + path;
    return path;
}

// Keeps a reference to the art, which must outlive the checker. The single entry of pictures_ is
// the scratch list that HiddenFrom and the contrast sampling in Check take turns to fill.
Checker::Checker(ArtPixels& art, engine::platform::InterfaceFonts fonts, const engine::InterfaceMotions* motions)
    : art_(art), fonts_(fonts), drawer_(art, fonts, motions), motions_(motions), pictures_(1) {}

// Reports at most one violation per rectangle: running off the screen ends the check, so the same
// fault is not named again as leaving the safe area. Both tests allow the default slack of half a
// device pixel.
void Checker::CheckPlacement(const std::string& kind, const std::string& name, ScreenRect rect, const Settings& settings,
                             float width, float height, std::vector<Violation>& found) {
    const float css = settings.area.cssPerPixel;
    const std::string offScreen = Overhang(rect, {0, 0, width, height}, css);
    if (!offScreen.empty()) {
        found.push_back({"off screen", name, kind + " " + Css(rect, css) + " runs off the " + offScreen + " CSS px"});
        return;
    }
    const std::string unsafe = Overhang(rect, settings.area.safe, css);
    if (!unsafe.empty())
        found.push_back({"outside safe area", name, kind + " " + Css(rect, css) + " reaches past the safe " + unsafe + " CSS px"});
}

// Puts one layer after another over the result so far, in the order of the list; another order
// would give another colour. A layer's strength is texel alpha times tint alpha, and where nothing
// covers the point `under` comes back unchanged.
Color Checker::Compose(const engine::platform::DrawList& list, float x, float y, Color under) const {
    ForEachLayerAt(art_, list, x, y, [&](Color texel, Color tint) {
        under = Over({texel.r * tint.r, texel.g * tint.g, texel.b * tint.b, 1}, texel.a * tint.a, under);
    });
    return under;
}

// Follows the parent indices up until a negative one ends the chain. An element counts as inside
// itself.
bool Checker::Inside(std::size_t index, std::size_t ancestor) const {
    const auto& elements = order_.Elements();
    for (int at = static_cast<int>(index); at >= 0; at = elements[static_cast<std::size_t>(at)].parent)
        if (static_cast<std::size_t>(at) == ancestor) return true;
    return false;
}

// Draws the later pictures that touch the box into the scratch list, then samples how much still
// shows through them. Needs order_ and screen_ as Check sets them, and overwrites pictures_[0].
bool Checker::HiddenFrom(std::size_t first, int owner, ScreenRect box, float screenScale) {
    // What lies off the screen cannot be covered, so the part on it decides. A box wholly off the
    // screen counts as not hidden, which lets the caller go on to report it.
    box = box.Intersection(screen_);
    if (box.Empty()) return false;
    const auto& elements = order_.Elements();
    engine::platform::DrawList& over = pictures_[0];
    over.Clear();
    for (std::size_t later = first; later < elements.size(); ++later) {
        const engine::InterfaceElement& picture = elements[later];
        if (!picture.image || !picture.image->IsActiveAndEnabled() || picture.opacity <= 0) continue;
        // A control's own contents, such as a button's caption or icon, lie over it without hiding
        // it.
        if (owner >= 0 && Inside(later, static_cast<std::size_t>(owner))) continue;
        const ScreenRect shown = picture.clip ? picture.rect.Intersection(*picture.clip) : picture.rect;
        if (shown.Intersection(box).Empty()) continue;
        // The clip is set anew for each picture, as the list would otherwise keep the one set for
        // the picture before.
        over.SetClip(picture.clip ? std::optional<engine::platform::DrawClip>(engine::platform::DrawClip{
                                        picture.clip->x, picture.clip->y, picture.clip->width, picture.clip->height})
                                  : std::nullopt);
        drawer_.DrawImage(picture, screenScale * picture.scale, over);
    }
    over.SetClip(std::nullopt);
    // Nothing was drawn over the box, so the sampling can be left out.
    if (over.Empty()) return false;
    // What is not hidden at a point is what shows through every picture there.
    constexpr int steps = 6;
    // Samples the centres of a 6 x 6 grid, for a box 60 wide at 5, 15, up to 55. Each layer lets 1
    // - alpha through: two at half strength leave 0.25, which still shows, while 0.95 under 0.9
    // leaves 0.005, which counts as hidden. One point that shows is enough to answer false.
    for (int row = 0; row < steps; ++row) {
        for (int column = 0; column < steps; ++column) {
            const float x = box.x + box.width * (static_cast<float>(column) + 0.5f) / steps;
            const float y = box.y + box.height * (static_cast<float>(row) + 0.5f) / steps;
            float seen = 1;
            ForEachLayerAt(art_, over, x, y, [&](Color texel, Color tint) { seen *= 1 - texel.a * tint.a; });
            if (seen > 0.01f) return false;
        }
    }
    return true;
}

std::vector<Violation> Checker::Check(engine::World& world, const Settings& settings) {
    std::vector<Violation> found;
    const float width = static_cast<float>(world.ScreenWidth()), height = static_cast<float>(world.ScreenHeight());
    const float css = settings.area.cssPerPixel;
    const float screenScale = engine::platform::SceneDrawer::ScreenScale(world);
    screen_ = {0, 0, width, height};

    // The play field once per sea.
    std::vector<engine::SpriteRenderer*> seaSprites;
    std::vector<std::string> shown;
    for (engine::SpriteRenderer* sprite : world.FindAll<engine::SpriteRenderer>()) {
        if (std::find(settings.seas.begin(), settings.seas.end(), sprite->sprite) == settings.seas.end()) continue;
        seaSprites.push_back(sprite);
        shown.push_back(sprite->sprite);
    }
    std::vector<std::string> seas = seaSprites.empty() ? std::vector<std::string>{""} : settings.seas;
    while (fields_.size() < seas.size()) fields_.push_back(std::make_unique<engine::platform::FrameDrawing>());
    for (std::size_t sea = 0; sea < seas.size(); ++sea) {
        for (engine::SpriteRenderer* sprite : seaSprites) sprite->sprite = seas[sea];
        drawer_.Build(world, *fields_[sea]);
    }
    for (std::size_t index = 0; index < seaSprites.size(); ++index) seaSprites[index]->sprite = shown[index];

    order_.Collect(world, motions_);
    const auto& elements = order_.Elements();

    // Controls: on the screen, in the safe area, apart.
    std::vector<Control> controls;
    for (std::size_t index = 0; index < elements.size(); ++index) {
        const engine::InterfaceElement& element = elements[index];
        // What the press handling hands a press to: an enabled button or text field that can be
        // seen (a faded-out panel takes no presses).
        const bool button = element.button && element.button->IsActiveAndEnabled();
        const bool field = element.inputField && element.inputField->IsActiveAndEnabled();
        if ((!button && !field) || !element.catchesPresses || element.opacity <= 0) continue;
        const ScreenRect rect = element.clip ? element.rect.Intersection(*element.clip) : element.rect;
        if (rect.Empty() || HiddenFrom(index + 1, static_cast<int>(index), rect, screenScale)) continue;
        controls.push_back({NamePath(*element.object), rect});
    }
    if (const engine::Camera* camera = world.MainCamera()) {
        for (const engine::SceneObject* object : settings.worldControls) {
            if (!object || !object->IsActiveInHierarchy()) continue;
            const auto* collider = object->GetComponent<engine::BoxCollider>();
            if (!collider || !collider->IsEnabled()) continue;
            float left = 1e30f, right = -1e30f, bottom = 1e30f, top = -1e30f;
            for (const float cornerX : {-0.5f, 0.5f}) {
                for (const float cornerY : {-0.5f, 0.5f}) {
                    const engine::Vector3 local{collider->center.x + cornerX * collider->size.x,
                                                collider->center.y + cornerY * collider->size.y, collider->center.z};
                    const engine::Vector3 screen = camera->WorldToScreenPoint(object->TransformPoint(local));
                    left = std::min(left, screen.x), right = std::max(right, screen.x);
                    bottom = std::min(bottom, screen.y), top = std::max(top, screen.y);
                }
            }
            // The interface takes presses before the play field: under a curtain it is out of reach.
            const ScreenRect rect{left, bottom, right - left, top - bottom};
            if (!HiddenFrom(0, -1, rect, screenScale)) controls.push_back({NamePath(*object) + " (play field)", rect});
        }
    }
    for (std::size_t index = 0; index < controls.size(); ++index) {
        const ScreenRect& rect = controls[index].rect;
        CheckPlacement("control", controls[index].name, rect, settings, width, height, found);
        if (std::min(rect.width, rect.height) * css < settings.smallestTarget - tolerance * css)
            found.push_back({"small target", controls[index].name,
                             "control " + Css(rect, css) + " is under the " + Number(settings.smallestTarget) + " x " +
                                 Number(settings.smallestTarget) + " CSS px a fingertip needs"});
        for (std::size_t other = index + 1; other < controls.size(); ++other) {
            const ScreenRect& next = controls[other].rect;
            const ScreenRect shared = rect.Intersection(next);
            if (shared.width > tolerance && shared.height > tolerance) {
                found.push_back({"overlap", controls[index].name,
                                 "control " + Css(rect, css) + " overlaps " + controls[other].name + " " + Css(next, css) +
                                     " by " + Number(shared.width * css) + " x " + Number(shared.height * css) + " CSS px"});
                continue;
            }
            // The nearest two points of the two rectangles.
            const float across = std::max({0.0f, next.x - (rect.x + rect.width), rect.x - (next.x + next.width)});
            const float along = std::max({0.0f, next.y - (rect.y + rect.height), rect.y - (next.y + next.height)});
            const float gap = std::sqrt(across * across + along * along) * css;
            if (gap < settings.targetSpacing - tolerance * css)
                found.push_back({"too close", controls[index].name,
                                 "control " + Css(rect, css) + " is " + Number(gap) + " CSS px from " + controls[other].name +
                                     " " + Css(next, css) + ", under the " + Number(settings.targetSpacing) + " CSS px between controls"});
        }
    }

    // Texts: on the screen, in the safe area, inside their element, legible.
    std::vector<engine::platform::TextLine> lines;
    std::vector<float> ratios;
    std::vector<Color> behind;
    for (std::size_t index = 0; index < elements.size(); ++index) {
        const engine::InterfaceElement& element = elements[index];
        if (element.opacity <= 0) continue;
        const engine::Label* label = element.label && element.label->IsActiveAndEnabled() ? element.label : nullptr;
        const engine::TextInputField* field =
            element.inputField && element.inputField->IsActiveAndEnabled() ? element.inputField : nullptr;
        if (!label && !field) continue;
        std::string text;
        float size = 0;
        ScreenRect box = element.rect;
        Color colour = label ? label->color : Color::FromBytes(40, 40, 60);
        if (field) {
            const auto placed = drawer_.FieldTextOf(element, screenScale);
            box = placed.inner;
            size = placed.referenceSize;
            text = field->Text().empty() ? field->placeholder : field->Text();
            if (field->Text().empty()) colour.a *= engine::platform::TextFieldLayout::placeholderStrength;
        } else {
            text = label->text;
            size = label->fontSize * element.scale;
        }
        colour.a *= element.opacity;
        if (text.empty() || colour.a <= 0.02f) continue;
        engine::platform::TextLayout layout;
        if (!engine::platform::LayOutText(fonts_, text, size, screenScale, box, label ? label->alignment : engine::TextAlignment::Left,
                                          lines, layout, label ? label->rows : 0))
            continue;
        const ScreenRect ink = engine::platform::InkBoxOf(text, lines, layout);
        if (ink.Empty()) continue;
        const float outline = label ? label->outlineWidth * screenScale * element.scale : 0;
        ScreenRect drawn{ink.x - outline, ink.y - outline, ink.width + 2 * outline, ink.height + 2 * outline};
        if (element.clip) drawn = drawn.Intersection(*element.clip);
        if (drawn.Empty() || HiddenFrom(index + 1, static_cast<int>(index), drawn, screenScale)) continue;
        const std::string name = NamePath(*element.object);
        const std::string quoted = "\"" + (text.size() > 40 ? text.substr(0, 40) + "..." : text) + "\"";
        CheckPlacement("text " + quoted, name, drawn, settings, width, height, found);
        // A glyph's ink may reach a hair past its advance; under a CSS pixel nobody sees it.
        if (const std::string over = Overhang(ink, box, css, 1 / css); !over.empty())
            found.push_back({"overflow", name, "text " + quoted + " " + Css(ink, css) + " does not fit its element " +
                                                   Css(box, css) + ": it reaches past the " + over + " CSS px"});

        const float cssSize = size * screenScale * css;
        if (cssSize < settings.smallestText)
            found.push_back({"too small", name, "text " + quoted + " is " + Number(cssSize) + " CSS px, under the " +
                                                    Number(settings.smallestText) + " CSS px a phone can be read at"});
        const float required = cssSize >= settings.largeText ? 3.0f : 4.5f;
        const Color opaque{colour.r, colour.g, colour.b, 1};
        if (label && outline * css >= settings.carryingOutline && label->outlineColor.a >= 0.9f) {
            const Color rim{label->outlineColor.r, label->outlineColor.g, label->outlineColor.b, 1};
            const float ratio = ContrastRatio(Over(opaque, colour.a, rim), rim);
            if (ratio < required)
                found.push_back({"contrast", name, "text " + quoted + " (" + Number(cssSize) + " CSS px) measures " +
                                                       Number(ratio) + ":1 against its outline, needs " +
                                                       Number(required) + ":1"});
            continue;
        }
        // The pictures under the glyph box, in drawing order.
        engine::platform::DrawList& under = pictures_[0];
        under.Clear();
        const ScreenRect sampled = drawn.Intersection({0, 0, width, height});
        if (sampled.Empty()) continue;
        for (std::size_t below = 0; below <= index; ++below) {
            const engine::InterfaceElement& picture = elements[below];
            if (!picture.image || !picture.image->IsActiveAndEnabled() || picture.opacity <= 0) continue;
            if (picture.rect.Intersection(sampled).Empty()) continue;
            if (picture.clip && picture.clip->Empty()) continue;
            under.SetClip(picture.clip ? std::optional<engine::platform::DrawClip>(engine::platform::DrawClip{
                                             picture.clip->x, picture.clip->y, picture.clip->width, picture.clip->height})
                                       : std::nullopt);
            drawer_.DrawImage(picture, screenScale * picture.scale, under);
        }
        under.SetClip(std::nullopt);
        const int columns = std::clamp(static_cast<int>(sampled.width / 4), 3, 24);
        const int rows = std::clamp(static_cast<int>(sampled.height / 4), 3, 8);
        ratios.clear();
        float worst = 1e9f;
        std::string worstSea;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const float x = sampled.x + sampled.width * (static_cast<float>(column) + 0.5f) / static_cast<float>(columns);
                const float y = sampled.y + sampled.height * (static_cast<float>(row) + 0.5f) / static_cast<float>(rows);
                float least = 1e9f;
                for (std::size_t sea = 0; sea < seas.size(); ++sea) {
                    const engine::platform::FrameDrawing& frame = *fields_[sea];
                    Color colourBehind = frame.background;
                    colourBehind.a = 1;
                    colourBehind = Compose(frame.field, x, y, colourBehind);
                    colourBehind = Compose(under, x, y, colourBehind);
                    const float ratio = ContrastRatio(Over(opaque, colour.a, colourBehind), colourBehind);
                    if (ratio < least) least = ratio;
                    if (ratio < worst) {
                        worst = ratio;
                        worstSea = seas[sea];
                    }
                }
                ratios.push_back(least);
            }
        }
        std::sort(ratios.begin(), ratios.end());
        const float reached = ratios[ratios.size() / 20];
        if (reached < required)
            found.push_back({"contrast", name,
                             "text " + quoted + " (" + Number(cssSize) + " CSS px, outline " + Number(outline * css) +
                                 " CSS px) measures " + Number(reached) + ":1 over 95% of its box against what is drawn behind it" +
                                 (worstSea.empty() ? std::string() : " (worst " + Number(worst) + ":1 over " + worstSea + ")") +
                                 ", needs " + Number(required) + ":1"});
    }
    return found;
}

}  // namespace layout_check
