#pragma once

#include "engine/core/component.h"

namespace engine {

// Full-screen effects drawn after the scene. The chromatic aberration splits the colour channels
// sideways; intensity runs from 0 (off) to 1.
class PostProcessingVolume : public ComponentOf<PostProcessingVolume> {
public:
    struct ChromaticAberration {
        bool enabled = true;
        float intensity = 0;
    };
    ChromaticAberration chromaticAberration;
};

}  // namespace engine
