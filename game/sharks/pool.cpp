#include "game/sharks/pool.h"

#include <map>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "game/sharks/pooled_behaviour.h"

namespace game {
namespace {

struct RegistryEntry {
    engine::Handle<PooledBehaviour> poolTemplate;
    engine::Handle<Pool> pool;
};

// A world's pools, keyed by template identity. Entries whose template or pool has gone count as
// absent, so a template made later at a recycled address never finds a stale pool.
struct PoolRegistry {
    std::map<const PooledBehaviour*, RegistryEntry> pools;
};

std::map<const PooledBehaviour*, RegistryEntry>& dictionaryPools(engine::World& world) {
    return world.Services().Owned<PoolRegistry>().pools;
}

}  // namespace

Pool& Pool::GetPool(PooledBehaviour& poolTemplate) {
    auto& registry = dictionaryPools(poolTemplate.GetWorld());
    auto found = registry.find(&poolTemplate);
    if (found != registry.end() && found->second.poolTemplate && found->second.pool) return *found->second.pool;
    engine::SceneObject& object = poolTemplate.GetWorld().CreateObject("Pool - " + poolTemplate.Object().Name());
    Pool& pool = object.AddComponent<Pool>();
    pool.poolTemplate = &poolTemplate;
    registry[&poolTemplate] = {engine::Handle<PooledBehaviour>(poolTemplate), engine::Handle<Pool>(pool)};
    return pool;
}

void Pool::ResetRegistry(engine::World& world) { dictionaryPools(world) = {}; }

std::size_t Pool::RegistrySize(engine::World& world) { return dictionaryPools(world).size(); }

PooledBehaviour* Pool::Get() {
    if (queueCount_ == 0) GrowPool();
    if (queueCount_ == 0) {
        GetWorld().GetLog().Error("\"" + Object().Name() +
                                  "\" cannot hand out a copy: its template is inactive or makes fewer than one copy");
        return nullptr;
    }
    PooledBehaviour* copy = queueObjects_[queueHead_];
    queueHead_ = (queueHead_ + 1) % queueObjects_.size();
    --queueCount_;
    return copy;
}

void Pool::GrowPool() {
    PooledBehaviour* source = poolTemplate.Get();
    if (!source) return;
    const engine::SceneObject& templateObject = source->Object();
    // The pooled component sits at the same place in every copy as in the template.
    std::size_t componentIndex = 0;
    while (templateObject.Components()[componentIndex].get() != source) ++componentIndex;
    for (int index = 0; index < source->initialPoolSize; ++index) {
        engine::SceneObject& copyObject = GetWorld().Instantiate(templateObject);
        copyObject.SetName(copyObject.Name() + " " + std::to_string(index));
        auto* copy = static_cast<PooledBehaviour*>(copyObject.Components()[componentIndex].get());
        ++copyCount_;
        copy->OnReturnToPool.Subscribe(*this, &Pool::AddObjectToAvailableQueue, "Pool.AddObjectToAvailableQueue");
        copyObject.SetParent(&Object());
        copyObject.SetActive(false);
        source = poolTemplate.Get();
        if (!source) return;
    }
}

void Pool::AddObjectToAvailableQueue(PooledBehaviour& pooledObject) {
    pooledObject.Object().SetParent(&Object());
    if (queueCount_ == queueObjects_.size()) {
        // Full: unroll the ring into a larger buffer, oldest first.
        std::vector<PooledBehaviour*> grown;
        grown.reserve(queueObjects_.size() * 2 + 8);
        for (std::size_t index = 0; index < queueCount_; ++index)
            grown.push_back(queueObjects_[(queueHead_ + index) % queueObjects_.size()]);
        grown.resize(grown.capacity(), nullptr);
        queueObjects_ = std::move(grown);
        queueHead_ = 0;
    }
    queueObjects_[(queueHead_ + queueCount_) % queueObjects_.size()] = &pooledObject;
    ++queueCount_;
}

}  // namespace game
