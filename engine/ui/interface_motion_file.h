#pragma once

#include <string>
#include <string_view>

#include "engine/ui/interface_motion.h"

namespace engine {

// The interface motions by trigger, read from the "interface" object of a JSON file:
//   {"interface": {"Trigger": {"seconds": s, "scale": [from, to], "offset_x": [from, to],
//                  "offset_y": [from, to], "opacity": [from, to], "wave": [amplitude, hertz]}}}
// Other top-level keys (the flipbooks a window draws) are left to their readers. The motions move
// controls, and so decide where a press lands: every build and the board's playback read them
// here, with or without a window.
bool ReadInterfaceMotions(std::string_view text, const std::string& origin, InterfaceMotions& motions, std::string& error);
bool LoadInterfaceMotions(const std::string& path, InterfaceMotions& motions, std::string& error);

}  // namespace engine
