/*
 * Dresses a pooled tap burst once, at creation: the background's picture joins its particle
 * sprites, and a picked reach card sets the radius of its emission circle, so a multiplier of 2
 * gives 0.2.
 */
#include "game/effects/click_particle.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/rendering/particle_system.h"
#include "game/cards/click_hitbox_card.h"
#include "game/menus/display_active_background.h"

namespace game {

void ClickParticle::OnCreate() {
    engine::World& world = GetWorld();
    // Fills particleSystem, which the lines below dereference; a failure has already been logged
    // there.
    if (!TakeParticleSystem("ClickParticle")) return;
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

}  // namespace game
