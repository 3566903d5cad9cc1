/*
 * Keeps the enabled colliders sorted by creation order, answers sphere queries by testing each
 * one, and reports trigger contacts that have just begun. ReportTriggerContacts compares this
 * call's touching pairs with those of the previous call, collects the new ones and delivers them
 * at the end. Add and Remove search by creation order, so that number must be distinct and must
 * not change while a collider is listed.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/sphere_collider.h"

namespace engine {
namespace {

bool EarlierCreated(const Collider* a, const Collider* b) { return a->CreationOrder() < b->CreationOrder(); }

}  // namespace

// Room for 64 entries avoids early reallocations; the lists still grow past that.
PhysicsWorld::PhysicsWorld() {
    triggerIndexes_.reserve(64);
    previousContacts_.reserve(64);
    currentContacts_.reserve(64);
    beginning_.reserve(64);
}

void PhysicsWorld::Add(Collider& collider) {
    auto position = std::lower_bound(colliders_.begin(), colliders_.end(), &collider, EarlierCreated);
    // Adding a collider that is already listed changes nothing.
    if (position == colliders_.end() || *position != &collider) colliders_.insert(position, &collider);
}

void PhysicsWorld::Remove(Collider& collider) {
    auto position = std::lower_bound(colliders_.begin(), colliders_.end(), &collider, EarlierCreated);
    if (position != colliders_.end() && *position == &collider) colliders_.erase(position);
}

// Reads each collider through its pointer, so it must run before the destroyed ones are freed.
void PhysicsWorld::ForgetDestroyed() {
    std::erase_if(colliders_, [](Collider* collider) { return collider->IsDestroyed(); });
}

void PhysicsWorld::OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& results) const {
    results.clear();
    const Collider::WorldSphere sphere{center, radius};
    for (Collider* collider : colliders_)
        if (collider->OverlapsSphere(sphere)) results.push_back(collider);
}

void PhysicsWorld::Deliver(Collider& receiver, Collider& other) {
    SceneObject& object = receiver.Object();
    // The size and the element are read again at each step because a handler may change the
    // component list, which would invalidate iterators.
    for (std::size_t index = 0; index < object.Components().size(); ++index) {
        Component& component = *object.Components()[index];
        if (component.IsActiveAndEnabled()) component.OnTriggerEnter(other);
    }
}

void PhysicsWorld::ReportTriggerContacts() {
    currentContacts_.clear();
    beginning_.clear();
    // Whether a collider is a trigger is read now, so it may be set after the collider was added.
    triggerIndexes_.clear();
    for (std::size_t index = 0; index < colliders_.size(); ++index)
        if (colliders_[index]->isTrigger) triggerIndexes_.push_back(index);
    // With no triggers there are no contacts; forgetting the old ones lets a trigger that is
    // switched on again report what it touches.
    if (triggerIndexes_.empty()) {
        previousContacts_.clear();
        return;
    }
    // Nothing moves during the walk, so each collider's shape is worked out once for all its pairs.
    shapes_.clear();
    for (const Collider* collider : colliders_) shapes_.push_back(collider->ShapeNow());
    for (const std::size_t triggerIndex : triggerIndexes_) {
        Collider* trigger = colliders_[triggerIndex];
        // Starts at 0 because a collider that is not a trigger may come before the trigger in the
        // list.
        for (std::size_t otherIndex = 0; otherIndex < colliders_.size(); ++otherIndex) {
            Collider* other = colliders_[otherIndex];
            if (other == trigger || &other->Object() == &trigger->Object()) continue;
            // A pair of triggers is looked at once, from the earlier one.
            if (other->isTrigger && other->CreationOrder() < trigger->CreationOrder()) continue;
            if (!Collider::Overlap(shapes_[triggerIndex], shapes_[otherIndex])) continue;
            // The smaller number goes first, so colliders 7 and 3 give (3, 7) whichever is the
            // trigger. Numbers are kept between calls instead of pointers, which could outlive
            // their colliders.
            const Contact contact{std::min(trigger->CreationOrder(), other->CreationOrder()),
                                  std::max(trigger->CreationOrder(), other->CreationOrder())};
            currentContacts_.push_back(contact);
            // A pair touching in frames 1 and 2, apart in 3 and touching in 4 is reported in 1 and
            // 4.
            if (std::find(previousContacts_.begin(), previousContacts_.end(), contact) == previousContacts_.end())
                beginning_.push_back({trigger, other});
        }
    }
    // Swapping keeps the storage of both lists for reuse.
    std::swap(previousContacts_, currentContacts_);
    // Deliver after the walk: a receiver may deactivate colliders. Skip contacts whose colliders
    // have left play since.
    for (const auto& [trigger, other] : beginning_) {
        if (!trigger->IsActiveAndEnabled() || !other->IsActiveAndEnabled()) continue;
        Deliver(*trigger, *other);
        // Checked again because the first delivery may have disabled either collider.
        if (!trigger->IsActiveAndEnabled() || !other->IsActiveAndEnabled()) continue;
        Deliver(*other, *trigger);
    }
}

}  // namespace engine
