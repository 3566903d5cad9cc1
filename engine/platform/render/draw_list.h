#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math/color.h"
#include "engine/platform/render/texture_id.h"

namespace engine::platform {

// A corner of a triangle on the screen: pixels with the origin at the bottom left, a texture
// coordinate (origin at the top left of the image) and a colour that multiplies the texel.
struct DrawVertex {
    float x, y;
    float u, v;
    std::uint8_t r, g, b, a;
};

// A rectangle that drawing is cut to, in the pixels of the vertices (origin at the bottom left).
struct DrawClip {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const DrawClip&) const = default;
};

// Whole framebuffer pixels, as a graphics API's scissor takes them.
struct ScissorBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ScissorBox&) const = default;
};

// The framebuffer pixels of a clip when the list is drawn into the `width` × `height` viewport at
// (`x`, `y`), kept inside the viewport. An edge is rounded as the rasteriser rounds a triangle's
// edge (a pixel is in when its centre is), so a clip along a picture's edge cuts nothing of it.
ScissorBox ScissorOf(const DrawClip& clip, int x, int y, int width, int height);

// Triangles that share one texture and one clip, in drawing order.
struct DrawBatch {
    TextureId texture;
    int firstVertex;
    int vertexCount;
    // None: drawn wherever the triangles reach.
    std::optional<DrawClip> clip;
};

// What one layer of a frame draws, built without any graphics API so that it can be checked in
// tests. Consecutive triangles with the same texture and clip share a batch. The buffers keep
// their storage from frame to frame.
class DrawList {
public:
    DrawList() {
        vertices_.reserve(6 * 2048);
        batches_.reserve(512);
    }

    void Clear() {
        vertices_.clear();
        batches_.clear();
        clip_.reset();
    }

    // The clip of the triangles added from now on. A triangle that lies wholly outside it is left
    // out, so what a mask hides costs neither vertices nor batches.
    void SetClip(std::optional<DrawClip> clip) { clip_ = clip; }

    struct Corner {
        float x, y, u, v;
    };

    void AddTriangle(TextureId texture, const Corner& a, const Corner& b, const Corner& c, Color color);
    // Corners in order around the quad.
    void AddQuad(TextureId texture, const Corner (&corners)[4], Color color) {
        AddTriangle(texture, corners[0], corners[1], corners[2], color);
        AddTriangle(texture, corners[0], corners[2], corners[3], color);
    }

    const std::vector<DrawVertex>& Vertices() const { return vertices_; }
    const std::vector<DrawBatch>& Batches() const { return batches_; }
    bool Empty() const { return vertices_.empty(); }

private:
    std::vector<DrawVertex> vertices_;
    std::vector<DrawBatch> batches_;
    std::optional<DrawClip> clip_;
};

}  // namespace engine::platform
