#pragma once

// The web backend: the game in a browser page, built with Emscripten.
//
// Needs: a page with a <canvas id="canvas"> and the page glue of web/ (it sizes nothing and
// draws nothing; it mounts the IndexedDB file system at the data directory and finishes its
// first sync before main runs, and hosts the name field), WebGL 1, Web Audio (optional: without
// it the game plays silently), IndexedDB (optional: without it nothing survives a reload), and
// the assets preloaded into the virtual file system at /assets (art as SVG, fonts, animation,
// interface_slices.json). The sounds are synthesised in the page, after the first frame.
//
// Input: the first touch on the canvas is the primary pointer (further fingers are ignored until
// it lifts); touch defaults are prevented, which also stops the browser's emulated mouse events,
// so a tap is one press. The mouse serves on computers. A press is queued from the event
// handler and latched by the next frame.
// Audio: browsers keep the Web Audio context suspended until a gesture; it is resumed on every
// touchend and mouse press while it is not running, and again whenever the page becomes
// visible (a call or a tab switch can suspend it).
// Hidden page: no frames run while the page is hidden, or while the page shows its
// turn-your-phone notice over a phone held sideways (it calls chompstop_page_turned), and the
// first frame after that counts as one step of 1/60 s, not the time spent away.
// Files: the data directory lives on IndexedDB; every file written or renamed below it is
// synced to the database after the frame (or the event) in which it was written.
//
// Cannot: take several touches, run without a page, keep sound going while the page is hidden,
// or save when the browser refuses IndexedDB (private modes of some browsers).

#include <string>
#include <utility>
#include <vector>

#include "engine/platform/render/frame_captures.h"

namespace engine {
class World;
}

namespace engine::platform {

struct WebOptions {
    std::string assetDirectory = "/assets";
    // Where the synthesised sounds are written, for the audio output to read.
    std::string soundDirectory = "/sounds";
    bool sound = true;
    // Above 1: each animation frame runs this many steps of exactly 1/60 s (a quick attract mode
    // for tests); 1 runs one step of the real time since the last frame.
    int stepsPerFrame = 1;
    // Mixer parameters that drive the pitch of a mixer group: (group, parameter).
    std::vector<std::pair<std::string, std::string>> groupPitch;
    // Frames the game asks to keep go to the page's Module.onCapture(name) right after they are
    // drawn, while the canvas still holds them.
    FrameCaptures* captures = nullptr;
};

// Bakes the fonts and has the browser draw the first frame's pictures, then returns; the WebGL
// context and the frame loop on the page's animation frames follow once those are drawn. The
// world must outlive the page (it is never destroyed). Returns 1 on a failure to read the fonts,
// with a message on standard error and on the page (as for no WebGL, later).
int RunWeb(World& world, const WebOptions& options);

// The page's query value for `key` ("?autoplay=7" gives "7"), empty when it is absent.
std::string PageQueryValue(const std::string& key);
// The page's origin ("http://127.0.0.1:8080").
std::string PageOrigin();

// Syncs the IndexedDB mount now (after a write that must not wait for the end of the frame).
void SyncStorage();

}  // namespace engine::platform
