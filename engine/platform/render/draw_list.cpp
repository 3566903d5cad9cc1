/*
 * Collects coloured triangles into vertices and batches, and turns a batch's clip into a scissor
 * box. Triangles that cannot show are dropped before they take up a vertex or start a batch.
 */
#include "engine/platform/render/draw_list.h"

#include <algorithm>
#include <cmath>

namespace engine::platform {

namespace {

std::uint8_t ToByte(float value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

// A clip edge in whole pixels of the viewport, 0 to `size`.
int PixelEdge(float edge, int size) { return static_cast<int>(std::clamp(std::lround(edge), 0L, static_cast<long>(size))); }

}  // namespace

ScissorBox ScissorOf(const DrawClip& clip, int x, int y, int width, int height) {
    // Both edges are rounded, not the width, so clips that share an edge meet without a gap. With
    // x = 10.4 and width = 20.2, the edges are 10 and 31, giving 21 pixels.
    const int left = PixelEdge(clip.x, width), right = PixelEdge(clip.x + clip.width, width);
    const int bottom = PixelEdge(clip.y, height), top = PixelEdge(clip.y + clip.height, height);
    return {x + left, y + bottom, std::max(0, right - left), std::max(0, top - bottom)};
}

void DrawList::AddTriangle(TextureId texture, const Corner& a, const Corner& b, const Corner& c, Color color) {
    if (color.a <= 0) return;
    if (clip_) {
        if (clip_->width <= 0 || clip_->height <= 0) return;
        const float left = std::min({a.x, b.x, c.x}), right = std::max({a.x, b.x, c.x});
        const float bottom = std::min({a.y, b.y, c.y}), top = std::max({a.y, b.y, c.y});
        // Tests the triangle's bounding box, and one that only touches the clip's edge counts as
        // outside. A box that overlaps is kept whole; the batch's clip does the cutting.
        if (right <= clip_->x || left >= clip_->x + clip_->width || top <= clip_->y || bottom >= clip_->y + clip_->height)
            return;
    }
    // Only the last batch is compared, which keeps the drawing order: textures A, B, A make three
    // batches. The new batch must be added before the vertices, as it takes their current count as
    // its first vertex.
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().clip != clip_)
        batches_.push_back({texture, static_cast<int>(vertices_.size()), 0, clip_});
    const std::uint8_t red = ToByte(color.r), green = ToByte(color.g), blue = ToByte(color.b), alpha = ToByte(color.a);
    for (const Corner* corner : {&a, &b, &c})
        vertices_.push_back({corner->x, corner->y, corner->u, corner->v, red, green, blue, alpha});
    batches_.back().vertexCount += 3;
}

}  // namespace engine::platform
