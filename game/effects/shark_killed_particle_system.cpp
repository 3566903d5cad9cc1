/*
 * Tints a pooled kill burst once, at creation, with the colour stored for the skin name in the
 * preferences.
 */
#include "game/effects/shark_killed_particle_system.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/rendering/particle_system.h"
#include "engine/storage/preferences.h"
#include "game/menus/select_shark_type.h"

namespace game {

void SharkKilledParticleSystem::OnCreate() {
    engine::World& world = GetWorld();
    if (!TakeParticleSystem("SharkKilledParticleSystem")) return;
    // An unknown or unset skin keeps the template's own colour.
    const auto found = SharkColor.find(world.Prefs().GetString(SelectSharkType::SharkPlayerPref));
    // Looked up with find, because indexing the map would insert a default colour for an unknown
    // name.
    if (found != SharkColor.end()) particleSystem->startColor = found->second;
}

}  // namespace game
