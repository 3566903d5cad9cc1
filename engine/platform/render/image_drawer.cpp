#include "engine/platform/render/image_drawer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "engine/platform/render/draw_list.h"
#include "engine/platform/render/sprite_catalog.h"
#include "engine/platform/render/tint.h"
#include "engine/ui/image.h"
#include "engine/ui/interface_order.h"

namespace engine::platform {

namespace {

using Corner = DrawList::Corner;

// A rectangle's picture coordinates at a screen point, for cut and fanned pieces of an image.
struct RectMapping {
    ScreenRect rect;
    float u0, v0, u1, v1;
    Corner At(float x, float y) const {
        const float s = rect.width > 0 ? (x - rect.x) / rect.width : 0;
        const float t = rect.height > 0 ? (rect.y + rect.height - y) / rect.height : 0;
        return {x, y, u0 + (u1 - u0) * s, v0 + (v1 - v0) * t};
    }
};

// Adds the part of a picture rectangle that lies inside `clip`.
void AddClippedQuad(DrawList& list, TextureId texture, const RectMapping& piece, const ScreenRect& clip, Color color) {
    const float left = std::max(piece.rect.x, clip.x), right = std::min(piece.rect.x + piece.rect.width, clip.x + clip.width);
    const float bottom = std::max(piece.rect.y, clip.y), top = std::min(piece.rect.y + piece.rect.height, clip.y + clip.height);
    if (right <= left || top <= bottom) return;
    const Corner corners[4] = {piece.At(left, bottom), piece.At(right, bottom), piece.At(right, top), piece.At(left, top)};
    list.AddQuad(texture, corners, color);
}

// The point where a ray from the centre of a half-size box at `angle` leaves it.
void RayToBox(float halfWidth, float halfHeight, float angle, float& x, float& y) {
    const float dx = std::cos(angle), dy = std::sin(angle);
    const float tx = std::abs(dx) > 1e-6f ? halfWidth / std::abs(dx) : 1e30f;
    const float ty = std::abs(dy) > 1e-6f ? halfHeight / std::abs(dy) : 1e30f;
    const float t = std::min(tx, ty);
    x = dx * t;
    y = dy * t;
}

// Clockwise from twelve o'clock, as a timer runs: a fan of triangles from the centre to the
// rectangle's edge, one for each side and corner the sweep passes.
void DrawRadialFill(const SpriteFrame& picture, const ScreenRect& rect, float fill, Color color, DrawList& list) {
    const RectMapping mapping{rect, picture.u0, picture.v0, picture.u1, picture.v1};
    const float halfWidth = rect.width * 0.5f, halfHeight = rect.height * 0.5f;
    const float centreX = rect.x + halfWidth, centreY = rect.y + halfHeight;
    const float corner = std::atan2(halfHeight, halfWidth), pi = std::numbers::pi_v<float>;
    const float sweep = fill * 2 * pi;
    const float stops[] = {0, pi / 2 - corner, pi / 2 + corner, 3 * pi / 2 - corner, 3 * pi / 2 + corner, 2 * pi};
    const Corner centre = mapping.At(centreX, centreY);
    float previousX = 0, previousY = 0;
    RayToBox(halfWidth, halfHeight, pi / 2, previousX, previousY);
    for (std::size_t stop = 1; stop < std::size(stops); ++stop) {
        const float along = std::min(stops[stop], sweep);
        float x = 0, y = 0;
        RayToBox(halfWidth, halfHeight, pi / 2 - along, x, y);
        list.AddTriangle(picture.texture, centre, mapping.At(centreX + previousX, centreY + previousY),
                         mapping.At(centreX + x, centreY + y), color);
        previousX = x;
        previousY = y;
        if (stops[stop] >= sweep) break;
    }
}

// Nine slices: the corners keep their size, the edges and the middle stretch. Borders shrink
// together when the rectangle is smaller than they are.
void DrawNineSlices(const SpriteFrame& picture, const ScreenRect& rect, const ScreenRect& clip, float screenScale,
                    Color color, DrawList& list) {
    float left = picture.borderLeft * screenScale, right = picture.borderRight * screenScale;
    float bottom = picture.borderBottom * screenScale, top = picture.borderTop * screenScale;
    const float shrinkX = std::min(1.0f, rect.width / std::max(left + right, 1e-3f));
    const float shrinkY = std::min(1.0f, rect.height / std::max(bottom + top, 1e-3f));
    left *= shrinkX, right *= shrinkX, bottom *= shrinkY, top *= shrinkY;
    const float us[4] = {picture.u0, picture.u0 + (picture.u1 - picture.u0) * picture.borderLeft / picture.designWidth,
                         picture.u1 - (picture.u1 - picture.u0) * picture.borderRight / picture.designWidth, picture.u1};
    const float vs[4] = {picture.v1, picture.v1 - (picture.v1 - picture.v0) * picture.borderBottom / picture.designHeight,
                         picture.v0 + (picture.v1 - picture.v0) * picture.borderTop / picture.designHeight, picture.v0};
    const float xs[4] = {rect.x, rect.x + left, rect.x + rect.width - right, rect.x + rect.width};
    const float ys[4] = {rect.y, rect.y + bottom, rect.y + rect.height - top, rect.y + rect.height};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const ScreenRect piece{xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
            AddClippedQuad(list, picture.texture, {piece, us[column], vs[row + 1], us[column + 1], vs[row]}, clip, color);
        }
    }
}

}  // namespace

void DrawImage(const InterfaceElement& element, const SpriteFrame& picture, float screenScale, DrawList& list) {
    const Image& image = *element.image;
    const Color color = Faded(image.color, element.opacity);
    const ScreenRect& rect = element.rect;
    const float fill = image.FillAmount();
    if (fill <= 0 || rect.width <= 0 || rect.height <= 0) return;
    if (image.fillMethod == FillMethod::Radial && fill < 1) {
        DrawRadialFill(picture, rect, fill, color, list);
        return;
    }
    ScreenRect clip = rect;
    if (fill < 1 && image.fillMethod == FillMethod::Horizontal) clip.width *= fill;
    if (fill < 1 && image.fillMethod == FillMethod::Vertical) clip.height *= fill;
    if (picture.IsSliced()) {
        DrawNineSlices(picture, rect, clip, screenScale, color, list);
        return;
    }
    // A picture turned about its vertical axis shows its mirror image (a shark swimming the other
    // way). Sliced frames and radial fills are symmetric in use and are not mirrored.
    const float left = element.mirrored ? picture.u1 : picture.u0;
    const float right = element.mirrored ? picture.u0 : picture.u1;
    AddClippedQuad(list, picture.texture, {rect, left, picture.v0, right, picture.v1}, clip, color);
}

}  // namespace engine::platform
