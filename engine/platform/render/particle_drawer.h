#pragma once

namespace engine {
class Camera;
class ParticleSystem;
}  // namespace engine

namespace engine::platform {

class DrawList;
class PictureFinder;

// Draws a playing particle system's burst as the camera sees it: each particle a turning quad of
// its picture (one of the system's sheet, or a soft disc), flying out from the system, falling
// with its gravity, shrinking a little and fading over the second half of its life. Everything is
// worked out from the time since the system's last play alone, and each particle's draws come
// from a hash of the system, its play and its index, so a burst looks the same however the frames
// fall and a new play is a new burst.
void DrawParticles(const Camera& camera, const ParticleSystem& system, PictureFinder& pictures, DrawList& list);

}  // namespace engine::platform
