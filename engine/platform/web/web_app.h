#pragma once

// The web backend: the game in a browser page, built with Emscripten.
//
// Needs: a page with a <canvas id="canvas"> and the page glue of web/ (it sizes nothing and
// draws nothing; it mounts the IndexedDB file system at the data directory and finishes its
// first sync before main runs, and hosts the name field), WebGL 1, Web Audio (optional: without
// it the game plays silently), IndexedDB (optional: without it nothing survives a reload), and
// the assets preloaded into the virtual file system at /assets (art as SVG, fonts, animation,
// interface_slices.json). The sounds are made in the page by its sound maker, a worker started
// after the first frame (PageSoundMaker, sound-maker.js and .wasm beside the page); the audio
// output opens once all are made and the player has touched, clicked or
// typed (browsers allow sound only from a gesture on).
//
// Input: every new touch on the canvas is a press, a second finger while the first rests
// included; the first finger down is the primary pointer. Touch defaults are prevented, which also
// stops the browser's emulated mouse events, so a tap is one press. The mouse serves on
// computers. Presses are queued from the event handlers and all felt in the next frame.
// Keys (not while the page's own input has the keyboard): Space or Enter presses the focused
// button (a tap at InterfaceInput::FocusedButtonPoint), P or Escape pauses and resumes,
// M mutes and unmutes.
// Audio: browsers keep the Web Audio context suspended until a gesture; it is resumed on every
// touchend and mouse press while it is not running, and again whenever the page becomes
// visible (a call or a tab switch can suspend it).
// Time: frames run on the browser's animation frames, each as long as the time between their
// timestamps (the display's, not the moment the callback ran); the world carries a stretch too
// short for a display's frame into the next (World::RunFrame).
// Hidden page: no frames run while the page is hidden, or while the page shows its
// turn-your-phone notice over a phone held sideways (it calls chompstop_page_turned), and the
// first frame after that counts as one step of 1/60 s, not the time spent away. In a round (a
// pausable scene) the world is paused as well, so the round comes back on its resume screen.
// P or Escape toggles the world's pause (World::SetPaused), the same one the pause button uses.
// Lost WebGL context (phones reclaim them from background pages): the world holds still until the
// browser restores it; then the renderer, every picture and every font texture are made again.
// Files: the data directory lives on IndexedDB; every file written or renamed below it is
// synced to the database after the frame (or the event) in which it was written.
//
// Cannot: run without a page, keep sound going while the page is hidden,
// or save when the browser refuses IndexedDB (private modes of some browsers).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/presentation/presentation.h"

namespace engine {
class World;
}

namespace engine::platform {

struct WebOptions {
    // The assets (preloaded at /assets), the sound, the step policy (fixed steps run a quick
    // attract mode for tests; real time otherwise), the pitch bindings, the pause's listener and
    // the captures: frames the game asks to keep go to the page's Module.onCapture(name) right
    // after they are drawn, while the canvas still holds them.
    PresentationOptions presentation;
    // Where the page's sound maker (a worker) writes the game's clips, for the audio output to
    // read.
    std::string soundDirectory = "/sounds";
    // The page's family names for the game's two fonts (ProgramIdentity), in which its name field
    // is set.
    std::string displayFontFamily, textFontFamily;
    // The game's own set-up that its world's first step needs, in order, a task of the page's each
    // before that step, so that none holds the browser up for long.
    std::vector<std::function<void()>> beforeFirstStep;
    // The game's own set-up that its first frame does not need, in order, one call a frame once
    // that frame is on the screen; a step that returns true is called again the next frame.
    std::vector<std::function<bool()>> afterFirstFrame;
};

// Starts the page's start-up and returns; the start-up goes on in tasks of the page's own (the
// fonts' files and the interface motions read, the game's steps before its first, the world's
// first step, the first frame's pictures drawn by the browser and its font sizes baked, the WebGL
// context) and then on the page's animation frames. The world must outlive the page (it is never
// destroyed). Returns 0: a failure on the way (a font that cannot be read, no WebGL) ends the
// start with a message on standard error and on the page.
int RunWeb(World& world, const WebOptions& options);

// The page's query value for `key` ("?autoplay=7" gives "7"), empty when it is absent.
std::string PageQueryValue(const std::string& key);
// The page's origin ("http://127.0.0.1:8080").
std::string PageOrigin();
// 64 bits from the browser's crypto.getRandomValues, for seeding.
std::uint64_t PageEntropy();

// Syncs the IndexedDB mount now (after a write that must not wait for the end of the frame).
void SyncStorage();

}  // namespace engine::platform
