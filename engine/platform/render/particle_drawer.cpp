/*
 * Draws a burst without keeping per-particle state: each call rebuilds the particles from their
 * indices, solves their positions directly at the current age, projects them through the camera
 * and appends a textured quad for each one still alive. Random values come from a small chain of
 * hashes whose state starts from the system's seed and the particle's index. The order of the
 * draws is therefore part of a burst's look.
 */
#include "engine/platform/render/particle_drawer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/core/scene_object.h"
#include "engine/platform/render/draw_list.h"
#include "engine/platform/render/picture_finder.h"
#include "engine/platform/render/tint.h"
#include "engine/rendering/camera.h"
#include "engine/rendering/particle_system.h"

namespace engine::platform {

namespace {

using Corner = DrawList::Corner;

// A well-mixed 64-bit hash, for the particles' draws.
std::uint64_t Mix(std::uint64_t value) {
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}
// Advances the state and keeps its top 24 bits, which a float holds exactly, so the result can be
// 0 but never reaches 1.
float Unit(std::uint64_t& state) {
    state = Mix(state);
    return static_cast<float>(state >> 40) / static_cast<float>(1ull << 24);
}
float InRange(const ParticleRange& range, float unit) { return range.min + (range.max - range.min) * unit; }

}  // namespace

void DrawParticles(const Camera& camera, const ParticleSystem& system, PictureFinder& pictures, DrawList& list) {
    const SceneObject& object = system.Object();
    const Vector3 origin = object.Position();
    const Quaternion rotation = object.Rotation();
    const float age = static_cast<float>(system.SecondsSincePlay());
    // The orthographic size spans half the view's height: 1080 pixels at size 5 give 108 pixels
    // per unit.
    const float pixelsPerUnit = static_cast<float>(camera.PixelHeight()) / (2 * camera.orthographicSize);
    const auto& sheet = system.textureSheetSprites;
    const std::uint64_t seed = Mix(system.CreationOrder() * 0x100000001B3ull + static_cast<std::uint64_t>(system.PlayCount()));
    for (int index = 0; index < system.burstCount; ++index) {
        std::uint64_t state = seed ^ Mix(static_cast<std::uint64_t>(index) + 1);
        // Each draw moves the state on, so inserting or reordering one changes the values after
        // it.
        const float lifetime = InRange(system.startLifetime, Unit(state));
        const float speed = InRange(system.startSpeed, Unit(state));
        const float size = InRange(system.startSize, Unit(state));
        const float angle = Unit(state) * 2 * std::numbers::pi_v<float>;
        // The square root spreads particles evenly over the disc's area: a draw of 0.25 gives half
        // the radius, which encloses a quarter of the area.
        const float radius = system.shapeRadius * std::sqrt(Unit(state));
        const float spin = (Unit(state) - 0.5f) * 6.0f;
        const float spinStart = Unit(state) * 2 * std::numbers::pi_v<float>;
        const std::uint64_t pick = Mix(state);
        // Rejecting lifetimes of zero or less also protects the division below, and life stays
        // under 1.
        if (lifetime <= 0 || age >= lifetime) continue;
        const float life = age / lifetime;
        const Vector3 direction = rotation * Vector3{std::cos(angle), std::sin(angle), 0};
        // Gravity is added after the rotation, so particles fall along the world's y axis however
        // the object is turned.
        const Vector3 position = origin + direction * (radius + speed * age) +
                                 Vector3{0, -0.5f * system.gravity * age * age, 0};
        const Vector3 centre = camera.WorldToScreenPoint(position);
        // Full size at birth, shrinking a little, fading out over the second half of the life.
        const float half = 0.5f * size * (1 - 0.35f * life) * pixelsPerUnit;
        // Stays at 1 until life reaches 0.5; at 0.75 it is 0.5.
        const float opacity = std::min(1.0f, 2 * (1 - life));
        const SpriteFrame* picture =
            sheet.empty() ? &pictures.Catalog().Disc() : pictures.Find(sheet[static_cast<std::size_t>(pick % sheet.size())]);
        if (!picture) continue;
        // The longer side gets the full size: a 200 by 100 picture has aspect 0.5, so halfY is
        // half of halfX.
        const float aspect = picture->designHeight / std::max(picture->designWidth, 1e-3f);
        const float halfX = aspect > 1 ? half / aspect : half, halfY = aspect > 1 ? half : half * aspect;
        const float turn = spinStart + spin * age, cosine = std::cos(turn), sine = std::sin(turn);
        const float local[4][4] = {{-halfX, -halfY, picture->u0, picture->v1},
                                   {halfX, -halfY, picture->u1, picture->v1},
                                   {halfX, halfY, picture->u1, picture->v0},
                                   {-halfX, halfY, picture->u0, picture->v0}};
        Corner corners[4];
        for (int corner = 0; corner < 4; ++corner) {
            const float x = local[corner][0], y = local[corner][1];
            corners[corner] = {centre.x + x * cosine - y * sine, centre.y + x * sine + y * cosine, local[corner][2],
                               local[corner][3]};
        }
        list.AddQuad(picture->texture, corners, Faded(system.startColor, opacity));
    }
}

}  // namespace engine::platform
