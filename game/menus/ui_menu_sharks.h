#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/frame_timer.h"
#include "engine/core/handle.h"

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

namespace game {

// Decorative sharks behind the main menu: one appears at a steady rate just beyond the left or right
// screen edge, at a random height, swims straight across and is removed at a fixed age, on screen
// or not. The step is a fixed distance per frame, so a slower device shows slower sharks.
//
// Scene: put it on the menu's screen-space interface layer (positions in screen pixels, origin at the
// bottom left) and set shark to the template of a left-facing decorative shark; spawnRate,
// sharkLiveTime and sharkSpeed may be changed. The template may be an interface picture (a
// RectTransform with an Image): its rectangle then follows the shark's position. Takes the main
// camera at its first frame for the screen size. It owns the sharks it creates: they are its object's children and it destroys them.
class UIMenuSharks : public engine::ComponentOf<UIMenuSharks> {
public:
    engine::Handle<engine::SceneObject> shark;
    // Sharks per second.
    float spawnRate = 1;
    // Seconds from a shark's spawn to its removal.
    float sharkLiveTime = 15;
    // Pixels per frame, not scaled by the frame time.
    float sharkSpeed = 1;
    // The live sharks, oldest first, and the game-clock time at which each appeared; an entry is
    // always added to and removed from both at the same index.
    std::vector<engine::Handle<engine::SceneObject>> spawnedSharks;
    std::vector<double> spawnedTimes;
    engine::Handle<engine::Camera> camera;
    // Seconds since the last spawn.
    float spawnTimer = 0;

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void SpawnShark();
    void RemoveExpiredSharks();
    // An interface shark is drawn from its rectangle, not from its position: its rectangle is
    // centred on the position, which is in screen pixels from the bottom left of the layer.
    void PlaceRectangle(engine::SceneObject& swimmer) const;

    // spawnTimer summed in whole ticks, so that a rate of 2 spawns on exactly every 30th frame at
    // 60 frames per second rather than one frame late.
    engine::FrameTimer spawnElapsed_;
};

}  // namespace game
