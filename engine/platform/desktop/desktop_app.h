#pragma once

// The desktop backend: a GLFW window with an OpenGL ES 2 context, the mouse as the primary
// pointer, the keyboard for text fields, OpenAL for sound, and screenshots. Keys: Space or Enter
// presses the focused button (the one under the mouse, or else the screen's default, see
// InterfaceInput::PressFocusedButton), P or Escape pauses and resumes, M mutes and unmutes.
//
// Needs: GLFW 3.3, an OpenGL ES 2 (or later) driver (under xvfb-run, Mesa's llvmpipe serves), an
// OpenAL device (optional: without one the game plays silently), and the built assets folder
// (art/, fonts/, sounds/, animation/, interface_slices.json), which the build writes into
// <build>/assets.
// Cannot: take several touches (the mouse is one pointer), raise a soft keyboard, or run without
// a display.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/render/frame_captures.h"

namespace engine {
class World;
}

namespace engine::platform {

struct DesktopOptions {
    std::string assetDirectory;
    int windowWidth = 540;
    int windowHeight = 960;
    // Frames to run before returning; below 0, until the window is closed or the game quits.
    long frames = -1;
    // Written after the last frame, when set.
    std::string screenshotPath;
    // Steps of exactly 1/60 s instead of real time, so that a run of N frames shows the same
    // moment on every machine (set along with --frames).
    bool fixedStep = false;
    // Above 1: each drawn frame runs this many fixed steps (--steps N, a quick attract mode for
    // tests; sets fixedStep).
    int stepsPerFrame = 1;
    bool sound = true;
    // Mixer parameters that drive the pitch of a mixer group: (group, parameter).
    std::vector<std::pair<std::string, std::string>> groupPitch;
    // Presses fed in as a mouse would, at a frame, in reference pixels of the 1080 × 1920 design laid
    // out in the window (as the interface scales it; the same as the window's pixels at 9:16),
    // (bottom-left origin), for scripted runs.
    struct ScriptedPress {
        long frame;
        float x, y;
    };
    std::vector<ScriptedPress> presses;
    // Frames the game asks to keep are written as <captureDirectory>/<name>.png (--captures DIR);
    // without a directory, requests are dropped.
    std::string captureDirectory;
    FrameCaptures* captures = nullptr;
    std::string title = "Chomp Stop";
    // Told when the world pauses (true) or resumes (false), by P or Escape, a pause button or
    // (on the web) a round's page being hidden. While paused only the interface and the pause
    // screen run; the game's clock stands still.
    std::function<void(bool paused)> onPause;
    // Plays recorded frames instead of real time (chompstop --replay): called before each frame,
    // it queues the frame's press and answers the frame's length in clock ticks, or nothing once
    // the record is played. The world then keeps its screen size whatever the window's (a window
    // of another size shows the picture fitted into it, with bars).
    std::function<std::optional<std::int64_t>()> recordedFrames;
};

// Parses one desktop option at argv[index] (--frames N, --screenshot FILE, --press F:X,Y,
// --steps N, --window WxH, --mute, --assets DIR, --captures DIR), moving index past its value. Returns false if the
// argument is not a desktop option; `error` is set when it is one but its value is malformed.
bool ParseDesktopOption(int argc, char** argv, int& index, DesktopOptions& options, std::string& error);

// The assets folder next to the executable (<dir of the program>/assets), or "assets".
std::string DefaultAssetDirectory(const char* argv0);

// Opens the window and runs the world's frame loop in it: poll input, World::RunFrame with the
// real frame time, draw, show. Returns 0 when the window was closed, the game quit or the frames
// ran out (and the screenshot, if asked for, was written), 1 on a failure, with a message on
// standard error.
int RunDesktop(World& world, const DesktopOptions& options);

// The part of a framebuffer the game draws in: all of it when it is portrait; a centred upright
// strip (at most 3 wide for 4 high) when the window is wider than that.
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
};
Viewport PortraitViewport(int framebufferWidth, int framebufferHeight);

}  // namespace engine::platform
