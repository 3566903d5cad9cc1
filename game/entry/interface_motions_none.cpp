#include "game/entry/interface_motions.h"

namespace game {

bool LoadInterfaceMotions(const std::string&, engine::InterfaceMotions&, std::string& error) {
    error = "this build cannot read the interface motions";
    return false;
}

}  // namespace game
