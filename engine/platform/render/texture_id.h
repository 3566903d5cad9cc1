#pragma once

namespace engine::platform {

// A texture that the renderer holds, by the name the graphics API gave it. OpenGL never names a
// texture 0, so 0 stands for "no texture yet" (a font bake that is not uploaded), which is also
// what a default one is.
struct TextureId {
    unsigned value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const TextureId&) const = default;
};

}  // namespace engine::platform
