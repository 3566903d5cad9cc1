#include "game/effects/particle_manager.h"

#include "engine/core/world.h"
#include "engine/math/quaternion.h"
#include "engine/rendering/camera.h"
#include "game/effects/click_particle.h"
#include "game/effects/shark_killed_particle_system.h"
#include "game/flow/game_manager.h"

namespace game {
namespace {

// A screen point at a depth in front of the main camera, or nothing without a camera.
bool ScreenPointInWorld(engine::World& world, engine::Vector3 screen, float depth, engine::Vector3& point) {
    const engine::Camera* camera = world.MainCamera();
    if (!camera) return false;
    point = camera->ScreenToWorldPoint({screen.x, screen.y, depth});
    return true;
}

}  // namespace

void ParticleManager::OnFirstFrame() {
    if (GameManager* manager = GameManager::Instance(GetWorld()))
        manager->OnSharkKilled.Subscribe(*this, &ParticleManager::PlayParticleSystemOnSharkKilled,
                                         "ParticleManager.PlayParticleSystemOnSharkKilled");
    else
        GetWorld().GetLog().Error("The particle manager found no GameManager");
}

void ParticleManager::OnFrame() {
    engine::World& world = GetWorld();
    if (!world.Input().PlayFieldPressedThisFrame()) return;
    const GameManager* manager = GameManager::Instance(GetWorld());
    if (!manager || !manager->GameStarted() || manager->Frozen) return;
    ClickParticle* burst = clickParticle.Get();
    if (!burst) {
        world.GetLog().Error("The particle manager has no click particle to spawn");
        return;
    }
    // A burst under every finger of the frame, in the play plane, 10 units in front of the camera.
    // None on a control: a press the interface took is the control's, not a punch.
    const std::span<const engine::Vector3> presses = world.Input().Presses();
    for (std::size_t index = 0; index < presses.size(); ++index) {
        if (world.Input().TakenByInterface(index)) continue;
        engine::Vector3 point;
        if (!ScreenPointInWorld(world, presses[index], 10, point)) {
            world.GetLog().Error("The particle manager found no main camera");
            return;
        }
        burst->GetAtPosAndRot<ClickParticle>(point, engine::Quaternion::Identity());
    }
}

void ParticleManager::PlayParticleSystemOnSharkKilled(float sharkTimeToKill, bool clicked) {
    (void)sharkTimeToKill;
    if (!clicked) return;
    engine::World& world = GetWorld();
    SharkKilledParticleSystem* burst = sharkKillParticleSystem.Get();
    if (!burst) {
        world.GetLog().Error("The particle manager has no kill particle system to spawn");
        return;
    }
    // The kill burst lies in the camera's own plane; the orthographic camera still puts it under
    // the finger that killed (of two fingers in one frame, the second's kill is under the second).
    engine::Vector3 point;
    if (!ScreenPointInWorld(world, world.Input().ActingPosition(), 0, point)) {
        world.GetLog().Error("The particle manager found no main camera");
        return;
    }
    burst->GetAtPosAndRot<SharkKilledParticleSystem>(point, engine::Quaternion::Identity());
}

}  // namespace game
