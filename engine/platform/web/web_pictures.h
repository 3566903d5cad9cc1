#pragma once

// The art in the page: SVG files (tools/art/vector_art.py) that the browser rasterises into the
// textures the catalog hands out. A picture's size is known at once
// (from its file); its texture is transparent until the browser has drawn it, a few
// milliseconds later. Pictures needed for drawing go before those loaded ahead of time.
//
// Needs: the WebGL context current, the SVG files in the virtual file system.

#include <string>
#include <vector>

#include "engine/platform/gles2/art_catalog.h"
#include "engine/platform/render/scene_drawer.h"

namespace engine {
class World;
}

namespace engine::platform {

// Before there is a WebGL context: has the browser draw the pictures that the world's drawing
// would use now into bitmaps, so that the first frame only uploads them.
void DrawPicturesEarly(World& world, const std::string& artDirectory, InterfaceFonts fonts, const InterfaceMotions* motions,
                       std::vector<Flipbook> flipbooks);
// Whether some of those are still being drawn.
bool EarlyPicturesPending();

// The catalog's source for SVG pictures rasterised by the browser.
ArtCatalog::PictureSource BrowserPictures();

// Whether some picture asked for is not drawn into its texture yet.
bool PicturesPending();

// Every picture below the art folder, by name; asked for ahead of time (LoadPictureAhead, a few a
// frame) so that none is missing when it first shows. The browser draws them one at a time,
// after the pictures needed for drawing.
std::vector<std::string> EveryPictureName(const std::string& artDirectory);
void LoadPictureAhead(SpriteCatalog& catalog, const std::string& name);

}  // namespace engine::platform
