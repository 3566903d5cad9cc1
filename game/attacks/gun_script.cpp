#include "game/attacks/gun_script.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/rendering/camera.h"
#include "game/attacks/powerup_manager.h"
#include "game/cards/better_glock_card.h"

namespace game {
namespace {

constexpr float SwingBackFactor = 0.01f;
constexpr float TiltFactor = 0.05f;

// The rotation turned about its own z axis by `degrees`.
engine::Quaternion TurnedAboutOwnZ(engine::Quaternion rotation, float degrees) {
    return rotation * engine::Quaternion::AngleAxis(degrees, engine::Vector3::Forward());
}

}  // namespace

void GunScript::OnEnabled() {
    enabledInFrame_ = GetWorld().GetClock().FrameIndex();
    // The shots are not reset here, only when the gun puts itself away. The pool enables a new
    // object once as it makes it, so with the card a first hand-out has the bonus twice.
    BetterGlockCard* card = GetWorld().FindFirst<BetterGlockCard>();
    gunCard = card;
    if (card && card->IsActive) shots += card->AdditionalShots;
    // Handed out in the middle of a frame, the gun is drawn before its next frame step: it goes
    // to the pointer now, so that no frame shows it where it was made or where it was put away.
    // lastPosition is left alone, so the first step still measures from where it was.
    FollowClick();
}

engine::Routine GunScript::CreateNamedRoutine(std::string_view name, const engine::RoutineArgument& argument) {
    if (name == "DisableAfterDelay") return DisableAfterDelay();
    return ComponentOf::CreateNamedRoutine(name, argument);
}

void GunScript::OnFrame() {
    FollowClick();
    GetSpeed();
    SwingToZero();
    RotateToSpeed();
    engine::World& world = GetWorld();
    // The count does not look at Frozen: a frozen round still uses up shots.
    // A press that an interface control took spends no shot.
    if (world.Input().PlayFieldPressedThisFrame() && world.GetClock().FrameIndex() != enabledInFrame_) {
        shots -= 1;
        CheckForDisable();
    }
    lastPosition = Object().Position();
}

void GunScript::FollowClick() {
    const engine::World& world = GetWorld();
    const engine::Camera* camera = world.MainCamera();
    if (!camera) return;
    const engine::Vector3 pointer = world.Input().Position();
    engine::Vector3 position = camera->ScreenToWorldPoint({pointer.x, pointer.y, 0});
    position.z = HeldDepth;
    Object().SetPosition(position);
}

void GunScript::GetSpeed() {
    const engine::Vector3 position = Object().Position();
    deltaDistance = engine::Vector3::Distance(position, lastPosition);
    // Left or down is negative; right and up at once is positive.
    if (lastPosition.x > position.x || lastPosition.y > position.y) deltaDistance = -deltaDistance;
    const float frameTime = GetWorld().FrameTime();
    deltaSpeed = frameTime > 0 ? deltaDistance / frameTime : 0;
}

void GunScript::SwingToZero() {
    engine::SceneObject& self = Object();
    const engine::Quaternion rotation = self.Rotation();
    const engine::Quaternion upright = TurnedAboutOwnZ(rotation, -rotation.EulerAngles().z);
    self.SetRotation(engine::Quaternion::Nlerp(rotation, upright, SwingBackFactor));
}

void GunScript::RotateToSpeed() {
    engine::SceneObject& self = Object();
    const engine::Quaternion rotation = self.Rotation();
    const engine::Quaternion tilted = TurnedAboutOwnZ(rotation, -(deltaSpeed * rotationForce));
    self.SetRotation(engine::Quaternion::Nlerp(rotation, tilted, TiltFactor));
}

void GunScript::CheckForDisable() {
    // Every tap made with no shots left starts one more; the first to finish puts the gun away,
    // and deactivating the object ends the others.
    if (shots <= 0) StartRoutine("DisableAfterDelay", DisableAfterDelay());
}

engine::Routine GunScript::DisableAfterDelay() {
    co_await engine::WaitSeconds{0.2};
    if (PowerupManager* powerups = PowerupManager::Instance(GetWorld())) {
        powerups->gunActive = false;
    } else {
        GetWorld().GetLog().Error("A gun was put away without a PowerupManager");
    }
    shots = StartingShots;
    Object().SetActive(false);
}

}  // namespace game
