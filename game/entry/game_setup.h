#pragma once

// The game's setup that every entry shares (the window's, the page's, the one without a window):
// the seed, the data directory and preferences, the services, the scenes, the round recorder and
// the bot. What differs between platforms comes from platform_services.h, whose source each entry
// is built with.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/render/frame_captures.h"
#include "engine/ui/interface_motion.h"
#include "game/flow/command_line.h"
#include "game/scenes/scene_layout.h"

namespace game {

// The seed the world starts from, told in the log so that a game can be played again with --seed.
unsigned long long StartSeed(const GameOptions& options, engine::Log& log);

// The part of the set-up that a start may spread over tasks of its own (the page's, so that no
// task of its start holds the browser up for long): the steps in order, each to run once before
// the world's first frame, and the scenes' layouts, for reading the files the menu does not need
// between its frames.
struct LaterSetUp {
    std::vector<std::function<void()>> steps;
    std::shared_ptr<const SceneLayouts> layouts;
};

// Everything but the frame loop: the data directory, preferences, services, scenes, the bot. A
// run that plays back a record (--replay) talks to no one and loads no scene (RoundPlayback::Begin
// does). Returns an exit code on a failure. With `later`, the advert screen (its layout read, then
// its objects made), the scenes' registration (with the round recorder and the bot), the reading
// of the menu's layout and the menu's load are handed back as its steps instead of run now; taken
// in order, they make the same objects in the same order.
std::optional<int> PrepareWorld(engine::World& world, const GameOptions& options,
                                engine::platform::FrameCaptures* captures = nullptr,
                                const engine::InterfaceMotions* motions = nullptr, LaterSetUp* later = nullptr);

}  // namespace game
