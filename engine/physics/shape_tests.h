#pragma once

#include "engine/physics/collider.h"

namespace engine::shapes {

// Touching counts as overlapping in every test.
bool SphereSphere(Collider::WorldSphere a, Collider::WorldSphere b);
bool SphereBox(Collider::WorldSphere sphere, const Collider::WorldBox& box);
bool BoxBox(const Collider::WorldBox& a, const Collider::WorldBox& b);

}  // namespace engine::shapes
