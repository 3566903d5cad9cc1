#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class PooledBehaviour;

// The copies of one template: made in batches of the template's initialPoolSize, idle copies kept
// first in, first out. Pools are found through their world's registry keyed by template, which is
// emptied each time the round scene is entered.
class Pool : public engine::ComponentOf<Pool> {
public:
    static Pool& GetPool(PooledBehaviour& poolTemplate);
    // Replaces the world's registry by a new, empty one.
    static void ResetRegistry(engine::World& world);
    static std::size_t RegistrySize(engine::World& world);

    // The oldest idle copy, growing the pool first if none is idle; null if the template cannot
    // serve one (it is inactive, or its initialPoolSize is below 1).
    PooledBehaviour* Get();

    engine::Handle<PooledBehaviour> poolTemplate;
    std::size_t IdleCount() const { return queueCount_; }
    // Every copy this pool has made.
    std::size_t CopyCount() const { return copyCount_; }

private:
    void GrowPool();
    void AddObjectToAvailableQueue(PooledBehaviour& pooledObject);

    // A ring buffer, so that handing out and returning copies never allocates once it has grown.
    std::vector<PooledBehaviour*> queueObjects_;
    std::size_t queueHead_ = 0;
    std::size_t queueCount_ = 0;
    std::size_t copyCount_ = 0;
};

}  // namespace game
