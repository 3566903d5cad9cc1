#include "game/effects/click_particle.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/rendering/particle_system.h"
#include "game/cards/click_hitbox_card.h"
#include "game/menus/display_active_background.h"

namespace game {

void ClickParticle::OnCreate() {
    engine::World& world = GetWorld();
    particleSystem = Object().GetComponent<engine::ParticleSystem>();
    if (!particleSystem) {
        world.GetLog().Error("ClickParticle has no ParticleSystem to play");
        return;
    }
    const DisplayActiveBackground* background = world.FindFirst<DisplayActiveBackground>();
    if (!background) {
        world.GetLog().Error("ClickParticle found no DisplayActiveBackground; its particles keep their authored sprites");
    } else if (!background->ActiveBackground.empty()) {
        particleSystem->textureSheetSprites.push_back(background->ActiveBackground);
    }
    // A card that was dealt but not picked leaves the burst as authored.
    if (const ClickHitboxCard* card = world.FindFirst<ClickHitboxCard>(); card && card->IsActive)
        particleSystem->shapeRadius = card->ClickRadiusMultiplier * 0.1f;
}

void ClickParticle::OnEnabled() {
    if (particleSystem) particleSystem->Play();
    StartRoutine("DeactivateAfterTime", DeactivateAfterTime());
}

void ClickParticle::OnDisabled() {
    // A burst put away early takes its particles with it.
    if (particleSystem) particleSystem->Stop();
    PooledBehaviour::OnDisabled();
}

engine::Routine ClickParticle::DeactivateAfterTime() {
    co_await engine::WaitSeconds{particleSystem ? particleSystem->startLifetime.max : 0.0f};
    Object().SetActive(false);
}

engine::Routine ClickParticle::CreateNamedRoutine(std::string_view name, const engine::RoutineArgument& argument) {
    if (name == "DeactivateAfterTime") return DeactivateAfterTime();
    return ComponentOf::CreateNamedRoutine(name, argument);
}

}  // namespace game
