#pragma once

// A run without a window or a sound device, on a fixed frame step (--headless): for tests,
// benchmarks and the autoplay tool, and --replay's rounds played without a window.

#include <string>

#include "game/flow/command_line.h"

namespace game {

// The assets of --assets, or `defaultAssets`.
std::string AssetDirectory(const GameOptions& options, const std::string& defaultAssets);

// Runs the frames asked for (600 by default, endless for the bot), or plays --replay's round.
int RunHeadless(const GameOptions& options, const std::string& defaultAssets);

}  // namespace game
