#include "game/attacks/missile.h"

#include <charconv>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/effects/audio_manager.h"
#include "game/sharks/shark.h"

namespace game {

void Missile::OnFrame() {
    // Only frames without a target in play pay for the scene search; such a frame does not turn.
    if (const Shark* shark = target.Get(); shark && shark->IsActiveAndEnabled()) {
        SteerTowardsTarget(*shark);
    } else {
        ChooseTarget();
    }
    engine::SceneObject& self = Object();
    self.Translate(self.Up() * speed * GetWorld().FrameTime(), engine::Space::World);
}

void Missile::SteerTowardsTarget(const Shark& shark) {
    engine::SceneObject& self = Object();
    const engine::Vector3 towardsTarget = (shark.Object().Position() - self.Position()).Normalized();
    // Missiles start turned only about the view axis, so keeping the forward axis makes this a
    // turn in the play plane that brings the nose (the up axis) round towards the target.
    const engine::Quaternion facingTarget = engine::Quaternion::LookRotation(self.Forward(), towardsTarget);
    self.SetRotation(engine::Quaternion::Slerp(self.Rotation(), facingTarget, TurnFractionPerFrame));
}

void Missile::ChooseTarget() {
    engine::World& world = GetWorld();
    std::vector<Shark*>& sharks = sharksInPlay_;
    world.FindAll(sharks);
    char count[24];
    const auto written = std::to_chars(count, count + sizeof count, sharks.size());
    world.GetLog().Info(std::string_view(count, static_cast<std::size_t>(written.ptr - count)));
    if (sharks.empty()) return;
    target = sharks[static_cast<std::size_t>(world.GetRandom().Range(0, static_cast<int>(sharks.size())))];
}

void Missile::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& otherObject = other.Object();
    GetWorld().GetLog().Info(otherObject.Name());
    // Any shark it touches dies, not only its target; anything else it flies through.
    Shark* shark = otherObject.GetComponent<Shark>();
    if (!shark) return;
    shark->OnMissiled();
    DestroyMissile();
}

void Missile::DestroyMissile() {
    if (AudioManager* audio = AudioManager::Instance(GetWorld())) {
        audio->PlaySoundEffect(explosionSound, 1);
    } else {
        GetWorld().GetLog().Error("A missile exploded without an AudioManager");
    }
    if (PooledBehaviour* explosion = explosionAnimation.Get()) {
        explosion->GetAtPosAndRot<PooledBehaviour>(Object().Position(), engine::Quaternion::Identity());
    } else {
        GetWorld().GetLog().Error("A missile exploded without an explosion template");
    }
    ReturnToPool();
}

}  // namespace game
