#pragma once

namespace engine {
class LocalAdvertService;
class World;
}  // namespace engine

namespace game {

class SceneLayout;

// The built-in advert service's screen: a full-screen overlay above every scene's interface, kept
// across scenes like the service it belongs to, that says plainly it is a stand-in ("Advert — 5 s"
// over a blank test card, and a skip control that works after a second), and a notice for an
// advert that could not be shown. Builds it from its layout (advert.json) and hands its parts to
// the service; the service shows and hides it.
void BuildAdvertScreen(engine::World& world, engine::LocalAdvertService& service, const SceneLayout& layout);

}  // namespace game
