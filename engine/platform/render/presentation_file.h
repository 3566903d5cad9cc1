#pragma once

#include <string>
#include <vector>

#include "engine/platform/render/flipbook_player.h"
#include "engine/ui/interface_motion.h"

namespace engine::platform {

// Motions of interface elements by trigger and flipbooks of sprites, read from a JSON file:
//   {"interface": {"Trigger": {"seconds": s, "scale": [from, to], "offset_x": [from, to],
//                  "offset_y": [from, to], "opacity": [from, to], "wave": [amplitude, hertz]}},
//    "flipbooks": {"sprite": {"frames": [...], "seconds_per_frame": s}}}
bool LoadPresentation(const std::string& path, InterfaceMotions& motions, std::vector<Flipbook>& flipbooks,
                      std::string& error);

}  // namespace engine::platform
