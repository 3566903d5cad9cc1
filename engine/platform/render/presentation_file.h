#pragma once

#include <string>
#include <vector>

#include "engine/platform/render/flipbook_player.h"
#include "engine/ui/interface_motion.h"

namespace engine::platform {

// Motions of interface elements by trigger (engine/ui/interface_motion_file.h) and flipbooks of
// sprites, read from one JSON file:
//   {"interface": {...}, "flipbooks": {"sprite": {"frames": [...], "seconds_per_frame": s}}}
bool LoadPresentation(const std::string& path, InterfaceMotions& motions, std::vector<Flipbook>& flipbooks,
                      std::string& error);

}  // namespace engine::platform
