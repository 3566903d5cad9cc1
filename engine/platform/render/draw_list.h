#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/color.h"

namespace engine::platform {

// A corner of a triangle on the screen: pixels with the origin at the bottom left, a texture
// coordinate (origin at the top left of the image) and a colour that multiplies the texel.
struct DrawVertex {
    float x, y;
    float u, v;
    std::uint8_t r, g, b, a;
};

// Triangles that share one texture, in drawing order.
struct DrawBatch {
    int texture;
    int firstVertex;
    int vertexCount;
};

// What one layer of a frame draws, built without any graphics API so that it can be checked in
// tests. Consecutive triangles with the same texture share a batch. The buffers keep their
// storage from frame to frame.
class DrawList {
public:
    DrawList() {
        vertices_.reserve(6 * 2048);
        batches_.reserve(512);
    }

    void Clear() {
        vertices_.clear();
        batches_.clear();
    }

    struct Corner {
        float x, y, u, v;
    };

    void AddTriangle(int texture, const Corner& a, const Corner& b, const Corner& c, Color color);
    // Corners in order around the quad.
    void AddQuad(int texture, const Corner (&corners)[4], Color color) {
        AddTriangle(texture, corners[0], corners[1], corners[2], color);
        AddTriangle(texture, corners[0], corners[2], corners[3], color);
    }

    const std::vector<DrawVertex>& Vertices() const { return vertices_; }
    const std::vector<DrawBatch>& Batches() const { return batches_; }
    bool Empty() const { return vertices_.empty(); }

private:
    std::vector<DrawVertex> vertices_;
    std::vector<DrawBatch> batches_;
};

}  // namespace engine::platform
