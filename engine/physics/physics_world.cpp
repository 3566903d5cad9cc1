#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/sphere_collider.h"

namespace engine {
namespace {

bool EarlierCreated(const Collider* a, const Collider* b) { return a->CreationOrder() < b->CreationOrder(); }

}  // namespace

PhysicsWorld::PhysicsWorld() {
    walk_.reserve(64);
    previousContacts_.reserve(64);
    currentContacts_.reserve(64);
    beginning_.reserve(64);
}

void PhysicsWorld::Add(Collider& collider) {
    auto& list = collider.isTrigger ? triggers_ : colliders_;
    auto position = std::lower_bound(list.begin(), list.end(), &collider, EarlierCreated);
    if (position == list.end() || *position != &collider) list.insert(position, &collider);
}

void PhysicsWorld::Remove(Collider& collider) {
    for (auto* list : {&colliders_, &triggers_}) {
        auto position = std::lower_bound(list->begin(), list->end(), &collider, EarlierCreated);
        if (position != list->end() && *position == &collider) list->erase(position);
    }
}

void PhysicsWorld::ForgetDestroyed() {
    std::erase_if(colliders_, [](Collider* collider) { return collider->IsDestroyed(); });
    std::erase_if(triggers_, [](Collider* collider) { return collider->IsDestroyed(); });
}

void PhysicsWorld::OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& results) const {
    results.clear();
    const Collider::WorldSphere sphere{center, radius};
    // Both lists are in creation order; merge them so the answer is too.
    auto plain = colliders_.begin();
    auto trigger = triggers_.begin();
    while (plain != colliders_.end() || trigger != triggers_.end()) {
        Collider* next;
        if (trigger == triggers_.end() || (plain != colliders_.end() && EarlierCreated(*plain, *trigger))) {
            next = *plain++;
        } else {
            next = *trigger++;
        }
        if (next->OverlapsSphere(sphere)) results.push_back(next);
    }
}

void PhysicsWorld::Deliver(Collider& receiver, Collider& other) {
    SceneObject& object = receiver.Object();
    for (std::size_t index = 0; index < object.Components().size(); ++index) {
        Component& component = *object.Components()[index];
        if (component.IsActiveAndEnabled()) component.OnTriggerEnter(other);
    }
}

void PhysicsWorld::ReportTriggerContacts() {
    currentContacts_.clear();
    beginning_.clear();
    if (triggers_.empty()) {
        previousContacts_.clear();
        return;
    }
    for (Collider* trigger : triggers_) {
        auto check = [&](Collider* other) {
            if (other == trigger || &other->Object() == &trigger->Object()) return;
            if (!trigger->Overlaps(*other)) return;
            const Contact contact{std::min(trigger->CreationOrder(), other->CreationOrder()),
                                  std::max(trigger->CreationOrder(), other->CreationOrder())};
            if (std::find(currentContacts_.begin(), currentContacts_.end(), contact) != currentContacts_.end()) return;
            currentContacts_.push_back(contact);
            if (std::find(previousContacts_.begin(), previousContacts_.end(), contact) == previousContacts_.end())
                beginning_.push_back({trigger, other});
        };
        for (Collider* other : colliders_) check(other);
        for (Collider* other : triggers_) check(other);
    }
    std::swap(previousContacts_, currentContacts_);
    // Deliver after the walk: a receiver may deactivate colliders. Skip contacts whose colliders
    // have left play since.
    for (const auto& [trigger, other] : beginning_) {
        if (!trigger->IsActiveAndEnabled() || !other->IsActiveAndEnabled()) continue;
        Deliver(*trigger, *other);
        if (!trigger->IsActiveAndEnabled() || !other->IsActiveAndEnabled()) continue;
        Deliver(*other, *trigger);
    }
}

}  // namespace engine
