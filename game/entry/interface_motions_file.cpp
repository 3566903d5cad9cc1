#include <vector>

#include "engine/platform/render/presentation_file.h"
#include "game/entry/interface_motions.h"

namespace game {

bool LoadInterfaceMotions(const std::string& assetDirectory, engine::InterfaceMotions& motions, std::string& error) {
    std::vector<engine::platform::Flipbook> flipbooks;
    return engine::platform::LoadPresentation(assetDirectory + "/animation/interface_motion.json", motions, flipbooks, error);
}

}  // namespace game
