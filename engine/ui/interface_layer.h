#pragma once

#include "engine/core/component.h"

namespace engine {

// Lifts a whole interface hierarchy above the others: on the root object of a hierarchy, a higher
// order draws it later (on top) and lets it take presses first. Hierarchies without one are at
// order 0; within one order they keep their creation order. An overlay that must cover every
// scene's interface (a full-screen advert, say) is the use.
class InterfaceLayer : public ComponentOf<InterfaceLayer> {
public:
    int order = 0;
};

}  // namespace engine
