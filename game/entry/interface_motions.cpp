#include "game/entry/interface_motions.h"

#include <cstdio>

#include "engine/ui/interface_motion_file.h"

namespace game {

bool LoadMotionsOrSay(const std::string& assetDirectory, engine::InterfaceMotions& motions) {
    std::string error;
    if (engine::LoadInterfaceMotions(assetDirectory + "/animation/interface_motion.json", motions, error)) return true;
    std::fprintf(stderr, "chompstop: the interface motions cannot be read: %s (give the game's assets with --assets)\n",
                 error.c_str());
    return false;
}

}  // namespace game
