#pragma once

#include <functional>

#include "game/scenes/scene_settings.h"

namespace engine {
class HttpService;
class InterfaceMotions;
class LocalAdvertService;
class World;
}  // namespace engine

namespace game {

// The objects that every scene keeps, which the game's builds and the leaderboard service's
// playback of a round must all have alike: the round's record holds a hash of the whole world at
// its start and its end, and what a press lands on or an advert does depends on them too. A
// round played in the page is played back by the service, so nothing here may depend on the build
// or on whether a round is being played or played back.
struct RoundWorldServices {
    engine::HttpService& http;
    engine::LocalAdvertService& adverts;
};

// Creates them, in this order: the interface input first (it takes presses before the play field
// sees them; `motions` are those its controls move with: a window or a page hands them over
// itself, a run without one gives those it has read), then the platform's services
// (an HTTP service with no client, which the caller gives one to when the world talks to the
// network, and the built-in advert service at the settings' fill rate) with the advert service's
// screen. With `advertScreenLater`, the screen (its layout read and its objects made, the longest
// part) is handed back to be built there instead; nothing may be created in the world before it
// runs, so that the objects come in the same order.
RoundWorldServices AddRoundWorldServices(engine::World& world, const SceneSettings& settings,
                                         const engine::InterfaceMotions* motions,
                                         std::function<void()>* advertScreenLater = nullptr);

}  // namespace game
