#pragma once

// The interface's motions move controls, and so where a press lands: every program reads them from
// the same file as the window does, and one without them does not start, since the rounds it
// played would not be those a window or the board plays.

#include <string>

#include "engine/ui/interface_motion.h"

namespace game {

// False, having said why on the standard error, when they cannot be read.
bool LoadMotionsOrSay(const std::string& assetDirectory, engine::InterfaceMotions& motions);

}  // namespace game
