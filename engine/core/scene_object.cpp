/*
 * Implements an object's place in the hierarchy and its transform. Only local values are stored;
 * world values are worked out through the parents on every call, so moving a parent moves
 * everything below it at once. Setters for world values convert back into the parent's space.
 * Changes of activity, parent or components are passed on to the world.
 */
#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->RefreshActivation(*this);
}

void SceneObject::KeepAcrossScenes() {
    if (parent_) {
        world_->GetLog().Warning("Only root objects can be kept across scenes: \"" + name_ + "\"");
        return;
    }
    persistent_ = true;
}

// The flag counts only on the root, so a child answers for its whole tree.
bool SceneObject::IsPersistent() const { return Root().persistent_; }

const SceneObject& SceneObject::Root() const {
    const SceneObject* object = this;
    while (object->parent_) object = object->parent_;
    return *object;
}

// Searches direct children only, and passes over one that is being destroyed but is still linked.
SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (SceneObject* child : children_)
        if (child->name_ == name && !child->destroyed_) return child;
    return nullptr;
}

Vector3 SceneObject::Position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void SceneObject::SetPosition(Vector3 position) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(position) : position;
}

Quaternion SceneObject::Rotation() const {
    return parent_ ? (parent_->Rotation() * localRotation_).Normalized() : localRotation_;
}

void SceneObject::SetRotation(Quaternion rotation) {
    // Undoes the parent's rotation on the left, the reverse of the product in Rotation.
    localRotation_ = parent_ ? (parent_->Rotation().Inverse() * rotation).Normalized() : rotation.Normalized();
}

Vector3 SceneObject::LossyScale() const { return parent_ ? parent_->LossyScale().Scaled(localScale_) : localScale_; }

void SceneObject::Translate(Vector3 offset, Space space) {
    // A Self offset is turned by the object's rotation but not scaled, so its length stays in
    // world units.
    SetPosition(Position() + (space == Space::Self ? Rotation() * offset : offset));
}

Vector3 SceneObject::TransformPoint(Vector3 local) const {
    // Scale, then rotation, then position. Under an unrotated object at x 10 with scale 2, local x
    // 3 lands at 16.
    return Position() + Rotation() * LossyScale().Scaled(local);
}

Vector3 SceneObject::InverseTransformPoint(Vector3 world) const {
    // Reverses TransformPoint step by step: 16 less 10, divided by 2, gives 3 again. An axis
    // scaled to zero cannot be undone and yields 0.
    const Vector3 unrotated = Rotation().Inverse() * (world - Position());
    const Vector3 scale = LossyScale();
    auto divide = [](float value, float by) { return by != 0 ? value / by : 0.0f; };
    return {divide(unrotated.x, scale.x), divide(unrotated.y, scale.y), divide(unrotated.z, scale.z)};
}

void SceneObject::SetParent(SceneObject* parent, KeepWorldPlacement keep) {
    if (parent == parent_) return;
    // Walks up from the new parent, since a loop in the hierarchy would make Root and the world
    // getters run without end.
    for (SceneObject* ancestor = parent; ancestor; ancestor = ancestor->parent_) {
        if (ancestor == this) {
            world_->GetLog().Error("Cannot make \"" + name_ + "\" a child of its own descendant");
            return;
        }
    }
    // Read while the old parent is still linked, because these values depend on it.
    const Vector3 position = Position();
    const Quaternion rotation = Rotation();
    const Vector3 scale = LossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        // Only roots carry this flag; from here on the new root decides.
        persistent_ = false;
        // A child of a template is part of the template: it stays out of every scene.
        if (parent_->template_ && !template_) world_->MakeTemplate(*this);
    }
    if (keep == KeepWorldPlacement::Yes) {
        SetPosition(position);
        SetRotation(rotation);
        const Vector3 parentScale = parent_ ? parent_->LossyScale() : Vector3::One();
        auto divide = [](float value, float by) { return by != 0 ? value / by : value; };
        // World scale 6 under a parent of scale 2 becomes local 3. A zero parent scale leaves the
        // value undivided.
        localScale_ = {divide(scale.x, parentScale.x), divide(scale.y, parentScale.y), divide(scale.z, parentScale.z)};
    }
    // Comes last because activation can run component steps, which should find the new links and
    // placement in place.
    world_->RefreshActivation(*this);
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    component->object_ = this;
    // A remembered "not found" could be wrong once this component is added.
    lookups_.clear();
    Component& attached = *component;
    components_.push_back(std::move(component));
    world_->RegisterComponent(attached);
}

}  // namespace engine
