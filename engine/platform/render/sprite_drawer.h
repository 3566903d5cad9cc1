#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/render/flipbook_player.h"

namespace engine {
class SpriteRenderer;
class World;
}  // namespace engine

namespace engine::platform {

class DrawList;
class PartRig;
class PictureFinder;

// Draws the sprites of the play field as the main camera sees them, tinted by their colour: a
// picture on a quad of the sprite's size, or, for a sprite that names a jointed figure
// ("shark/GoldShark"), the figure's parts posed by its object's animator. A sprite with a
// flipbook shows the picture its play has reached.
class SpriteDrawer {
public:
    SpriteDrawer(PictureFinder& pictures, std::vector<Flipbook> flipbooks);

    // Called once at the start of every drawn frame.
    void StartFrame() { flipbooks_.StartFrame(); }
    // Needs the world's main camera.
    void Draw(World& world, SpriteRenderer& sprite, DrawList& list);

private:
    void DrawFigure(World& world, SpriteRenderer& sprite, const PartRig& rig, std::string_view skin, DrawList& list);

    PictureFinder& pictures_;
    FlipbookPlayer flipbooks_;
    // The name of a figure's part picture, built in place so that a frame allocates nothing.
    std::string partName_;
};

}  // namespace engine::platform
