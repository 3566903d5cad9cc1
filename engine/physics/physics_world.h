#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/physics/collider.h"

namespace engine {

class Collider;

// The colliders that are enabled on active objects, in creation order, and the queries on them.
class PhysicsWorld {
public:
    PhysicsWorld();

    // Every collider that overlaps the sphere, in creation order, written into `results` (cleared
    // first) so that a caller can keep one buffer and never allocate per query.
    void OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& results) const;

    // Step 3 of the frame loop: calls OnTriggerEnter for every contact between a trigger collider and
    // another collider that began since the previous frame.
    void ReportTriggerContacts();

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void ForgetDestroyed();
    std::size_t ColliderCount() const { return colliders_.size(); }

private:
    using Contact = std::pair<std::uint64_t, std::uint64_t>;
    static void Deliver(Collider& receiver, Collider& other);

    std::vector<Collider*> colliders_;
    // The shape of each collider in `colliders_` this frame, by the same index.
    std::vector<Collider::WorldShape> shapes_;
    std::vector<std::size_t> triggerIndexes_;
    std::vector<Contact> previousContacts_;
    std::vector<Contact> currentContacts_;
    std::vector<std::pair<Collider*, Collider*>> beginning_;
};

}  // namespace engine
