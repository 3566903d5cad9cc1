#include "engine/platform/render/draw_list.h"

#include <algorithm>
#include <cmath>

namespace engine::platform {

namespace {

std::uint8_t ToByte(float value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

void DrawList::AddTriangle(int texture, const Corner& a, const Corner& b, const Corner& c, Color color) {
    if (color.a <= 0) return;
    if (batches_.empty() || batches_.back().texture != texture)
        batches_.push_back({texture, static_cast<int>(vertices_.size()), 0});
    const std::uint8_t red = ToByte(color.r), green = ToByte(color.g), blue = ToByte(color.b), alpha = ToByte(color.a);
    for (const Corner* corner : {&a, &b, &c})
        vertices_.push_back({corner->x, corner->y, corner->u, corner->v, red, green, blue, alpha});
    batches_.back().vertexCount += 3;
}

}  // namespace engine::platform
