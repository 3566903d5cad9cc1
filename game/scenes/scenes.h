#pragma once

#include "game/scenes/scene_settings.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace game {

class LayoutObjects;

// Registers the three scenes by build index: 0 the menu, 1 the round, 2 the post-round screen.
void RegisterScenes(engine::World& world, const SceneSettings& settings);

// Each builder lays out its scene's interface from its layout file (game/scenes/layout/) and wires
// the components to the elements by name; an element the wiring needs and the file lacks is a
// LayoutError naming both.
void BuildMenuScene(engine::World& world, const SceneSettings& settings);
void BuildRoundScene(engine::World& world, const SceneSettings& settings);
void BuildPostRoundScene(engine::World& world, const SceneSettings& settings);

// Parts that several scenes share: the main camera, the background, the canvas (the interface's
// root, which lies in the screen's safe area), the fade panel's wiring, and the request for the
// next round's ticket (in the scenes from which a round is started).
namespace scene_parts {
engine::SceneObject& MainCamera(engine::World& world);
engine::SceneObject& Background(engine::World& world);
engine::SceneObject& Canvas(engine::World& world);
void FadePanelOver(const LayoutObjects& layout);
void TicketRequest(engine::World& world, const SceneSettings& settings);
}  // namespace scene_parts

}  // namespace game
