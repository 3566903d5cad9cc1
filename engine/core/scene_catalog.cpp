#include "engine/core/scene_catalog.h"

namespace engine {

void SceneCatalog::Register(int buildIndex, std::string name, Builder builder) {
    scenes_.push_back(std::make_unique<Scene>(Scene{.buildIndex = buildIndex, .name = std::move(name), .builder = std::move(builder)}));
}

const SceneCatalog::Scene* SceneCatalog::Find(int buildIndex) const {
    for (const auto& scene : scenes_)
        if (scene->buildIndex == buildIndex) return scene.get();
    return nullptr;
}

const SceneCatalog::Scene* SceneCatalog::Find(std::string_view name) const {
    for (const auto& scene : scenes_)
        if (scene->name == name) return scene.get();
    return nullptr;
}

}  // namespace engine
