#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/vector3.h"

namespace engine {
class Camera;
}  // namespace engine

namespace game {

class Shark;

// Puts pooled sharks into play once the round has started, at a rate that rises with the
// difficulty, just beyond the left or right screen edge, with the template of the skin the player
// chose. Each new shark is drawn behind all earlier ones. The camera flash pauses it by
// deactivating its object, which also stops its timer.
class SharkSpawner : public engine::ComponentOf<SharkSpawner> {
public:
    void AddToStateHash(engine::StateHasher& hasher) const override;
    // One template per skin, each named as its skin; the first is the "OGShark" template.
    std::vector<engine::Handle<Shark>> templates;
    // Seconds since the last spawn, counted only while the round runs.
    float spawnTimer = 0;
    // The draw order of the next shark; lowered by one after every spawn.
    int sortingLayerNum = 0;
    // The first camera of the scene; it gives the screen size in pixels.
    engine::Handle<engine::Camera> camera;

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    bool ShouldSpawn();
    void SpawnShark();
    Shark* GetActiveShark();
    engine::Vector3 RandomScreenEdgeToWorldPoint();
};

}  // namespace game
