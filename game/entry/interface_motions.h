#pragma once

// The interface's motions move controls, and so where a press lands: a run without a window takes
// them from the same file as the window does. The build picks the reader: from the file
// (interface_motions_file.cpp) where it has the drawing library that reads them, none otherwise
// (interface_motions_none.cpp).

#include <string>

#include "engine/ui/interface_motion.h"

namespace game {

// False with `error` when they cannot be read.
bool LoadInterfaceMotions(const std::string& assetDirectory, engine::InterfaceMotions& motions, std::string& error);

}  // namespace game
