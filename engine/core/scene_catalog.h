#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class World;

// The scenes a game can load, by build index and by name, with the one being played and the one
// asked for next. Loading itself is the world's work, done at the end of a frame.
class SceneCatalog {
public:
    using Builder = std::function<void(World&)>;
    struct Scene {
        int buildIndex;
        std::string name;
        Builder builder;
    };

    // Each scene is kept where it was put, so that a scene asked for, or one being built, stays
    // valid however many are added after it.
    void Register(int buildIndex, std::string name, Builder builder);
    // The first scene registered under that index or name, or null.
    const Scene* Find(int buildIndex) const;
    const Scene* Find(std::string_view name) const;
    int Count() const { return static_cast<int>(scenes_.size()); }

    // A later request replaces an earlier one of the same frame.
    void Request(const Scene& scene) { requested_ = &scene; }
    // The scene asked for, if any, which is then no longer asked for.
    const Scene* TakeRequest() { return std::exchange(requested_, nullptr); }

    // -1 until a scene has been loaded.
    int ActiveIndex() const { return activeIndex_; }
    void SetActiveIndex(int buildIndex) { activeIndex_ = buildIndex; }

private:
    std::vector<std::unique_ptr<Scene>> scenes_;
    const Scene* requested_ = nullptr;
    int activeIndex_ = -1;
};

}  // namespace engine
