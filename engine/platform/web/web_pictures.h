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

// The pictures directly in one folder of the art (`folder` relative to the art folder, empty for
// the art folder itself), by name ("shark/Body"), and its folders, both in name order. The art is
// listed a folder at a time: listing it all at once held one frame for about 90 ms at 4x CPU.
struct PictureFolder {
    std::vector<std::string> pictures;
    std::vector<std::string> folders;
};
PictureFolder ListPictureFolder(const std::string& artDirectory, const std::string& folder);
// Asks for a picture ahead of time (one a frame) so that none is missing when it first shows. The
// browser draws them one at a time, after the pictures needed for drawing.
void LoadPictureAhead(SpriteCatalog& catalog, const std::string& name);

}  // namespace engine::platform
