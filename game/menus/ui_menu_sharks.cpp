#include "game/menus/ui_menu_sharks.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/rendering/camera.h"
#include "engine/ui/rect_transform.h"

namespace game {

void UIMenuSharks::OnFirstFrame() {
    engine::World& world = GetWorld();
    camera.Reset(world.MainCamera());
    if (!camera) world.GetLog().Error("UIMenuSharks found no main camera; it uses the screen size");
    if (!shark) world.GetLog().Error("UIMenuSharks has no shark to spawn");
    // Room for every shark that can be alive at once, so that a steady menu never grows the lists.
    if (spawnRate > 0 && sharkLiveTime > 0) {
        const double alive = std::ceil(static_cast<double>(spawnRate) * sharkLiveTime) + 2;
        if (alive < 100000) {
            spawnedSharks.reserve(static_cast<std::size_t>(alive));
            spawnedTimes.reserve(static_cast<std::size_t>(alive));
        }
    }
}

void UIMenuSharks::OnFrame() {
    engine::World& world = GetWorld();

    spawnElapsed_.AddFrame(world.GetClock());
    spawnTimer = spawnElapsed_.Seconds();
    // A rate of 0 or below spawns nothing rather than dividing by it.
    if (spawnRate > 0 && spawnTimer >= 1 / spawnRate) {
        // The timer starts again from 0, whatever the frame overshot: at most one shark per frame.
        spawnElapsed_.Reset();
        spawnTimer = 0;
        SpawnShark();
    }

    RemoveExpiredSharks();

    for (const engine::Handle<engine::SceneObject>& each : spawnedSharks) {
        if (engine::SceneObject* swimmer = each.Get()) {
            swimmer->SetPosition(swimmer->Position() - swimmer->Right() * sharkSpeed);
            PlaceRectangle(*swimmer);
        }
    }
}

void UIMenuSharks::PlaceRectangle(engine::SceneObject& swimmer) const {
    engine::RectTransform* rect = swimmer.GetComponent<engine::RectTransform>();
    if (!rect) return;
    engine::World& world = GetWorld();
    const engine::RectTransform* layer = Object().GetComponent<engine::RectTransform>();
    const engine::ScreenRect area = layer ? layer->Rect()
                                          : engine::ScreenRect{0, 0, static_cast<float>(world.ScreenWidth()),
                                                               static_cast<float>(world.ScreenHeight())};
    // Anchored at the layer's bottom-left corner, in reference pixels, pivot in the middle.
    const float toReference = 1 / engine::InterfaceScale(world);
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->pivot = {0.5f, 0.5f};
    const engine::Vector3 position = swimmer.Position();
    rect->anchoredPosition = {(position.x - area.x) * toReference, (position.y - area.y) * toReference};
}

void UIMenuSharks::SpawnShark() {
    engine::World& world = GetWorld();
    const engine::SceneObject* prototype = shark.Get();
    if (!prototype) return;
    const engine::Camera* view = camera.Get();
    const float width = static_cast<float>(view ? view->PixelWidth() : world.ScreenWidth());
    const float height = static_cast<float>(view ? view->PixelHeight() : world.ScreenHeight());

    engine::Random& random = world.GetRandom();
    const float x = random.Range(1, 3) == 1 ? -200.0f : width + 200.0f;
    const float y = random.Range(0.3f * height, 0.97f * height);

    engine::SceneObject& copy = world.Instantiate(*prototype);
    copy.SetParent(&Object());
    copy.SetPosition({x, y, 0});
    // The template faces left and swims against its right axis; turned about its own y axis, a
    // shark from the left edge swims rightwards.
    if (x < 0) copy.SetRotation(copy.Rotation() * engine::Quaternion::FromEuler({0, 180, 0}));

    PlaceRectangle(copy);
    spawnedSharks.emplace_back(copy);
    spawnedTimes.push_back(world.Time());
}

void UIMenuSharks::RemoveExpiredSharks() {
    engine::World& world = GetWorld();
    const double now = world.Time();
    std::size_t kept = 0;
    for (std::size_t index = 0; index < spawnedSharks.size(); ++index) {
        if (now - spawnedTimes[index] >= sharkLiveTime) {
            if (engine::SceneObject* expired = spawnedSharks[index].Get()) world.Destroy(*expired);
            continue;
        }
        spawnedSharks[kept] = spawnedSharks[index];
        spawnedTimes[kept] = spawnedTimes[index];
        ++kept;
    }
    spawnedSharks.resize(kept);
    spawnedTimes.resize(kept);
}

}  // namespace game
