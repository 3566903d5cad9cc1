#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace game {

// Base of every component whose objects come from a pool. Called on a template, Get hands out a
// copy from the template's pool; a copy goes back by being deactivated, whatever deactivates it.
class PooledBehaviour : public engine::ComponentOf<PooledBehaviour> {
public:
    int initialPoolSize = 50;
    engine::Event<PooledBehaviour&> OnReturnToPool;

    int InitialPoolSize() const { return initialPoolSize; }

    // A copy of this template, activated; null (with a log line) if the template cannot serve one
    // or its copies are not of type T.
    template <class T = PooledBehaviour>
    T* Get() {
        PooledBehaviour* copy = GetCopy();
        if (!copy) return nullptr;
        T* typed = dynamic_cast<T*>(copy);
        if (!typed) {
            ReportWrongType();
            return nullptr;
        }
        ActivateCopy(*copy);
        return typed;
    }

    // Get, then place the copy at a world position and rotation (after its when-enabled step ran).
    template <class T = PooledBehaviour>
    T* GetAtPosAndRot(engine::Vector3 position, engine::Quaternion rotation) {
        T* copy = Get<T>();
        if (copy) Place(*copy, position, rotation);
        return copy;
    }

protected:
    void OnDisabled() override;
    void ReturnToPool();

private:
    PooledBehaviour* GetCopy();
    void ActivateCopy(PooledBehaviour& copy);
    void ReportWrongType();
    static void Place(PooledBehaviour& copy, engine::Vector3 position, engine::Quaternion rotation);
};

}  // namespace game
