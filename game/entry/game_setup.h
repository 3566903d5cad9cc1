#pragma once

// The game's setup that every entry shares (the window's, the page's, the one without a window):
// the seed, the data directory and preferences, the services, the scenes, the round recorder and
// the bot. What differs between platforms comes from platform_services.h, whose source each entry
// is built with.

#include <memory>
#include <optional>

#include "engine/core/world.h"
#include "engine/platform/render/frame_captures.h"
#include "engine/ui/interface_motion.h"
#include "game/flow/command_line.h"
#include "game/scenes/scene_layout.h"

namespace game {

// The seed the world starts from, told in the log so that a game can be played again with --seed.
unsigned long long StartSeed(const GameOptions& options, engine::Log& log);

// Everything but the frame loop: the data directory, preferences, services, scenes, the bot. A
// run that plays back a record (--replay) talks to no one and loads no scene (RoundPlayback::Begin
// does). Returns an exit code on a failure. `layouts`, when given, receives the scenes' layouts,
// for a start that reads the files the menu does not need between its frames.
std::optional<int> PrepareWorld(engine::World& world, const GameOptions& options,
                                engine::platform::FrameCaptures* captures = nullptr,
                                const engine::InterfaceMotions* motions = nullptr,
                                std::shared_ptr<const SceneLayouts>* layouts = nullptr);

}  // namespace game
