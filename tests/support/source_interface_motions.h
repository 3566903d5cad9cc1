#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/interface_motion.h"
#include "engine/ui/interface_motion_file.h"

namespace testing_support {

// The interface's motions from the source tree's assets, read once, as every build that plays
// rounds reads them: they move controls, and so where a press lands.
inline const engine::InterfaceMotions& SourceInterfaceMotions() {
    static const engine::InterfaceMotions motions = [] {
        engine::InterfaceMotions read;
        std::string error;
        if (!engine::LoadInterfaceMotions(std::string(CHOMPSTOP_SOURCE_DIRECTORY) + "/assets/animation/interface_motion.json",
                                          read, error))
            ADD_FAILURE() << "the interface's motions: " << error;
        return read;
    }();
    return motions;
}

}  // namespace testing_support
