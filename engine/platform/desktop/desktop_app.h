#pragma once

// The desktop backend: a GLFW window with an OpenGL ES 2 context, the mouse as the primary
// pointer, the keyboard for text fields, OpenAL for sound, and screenshots. Keys: Space or Enter
// presses the focused button (the one under the mouse, or else the screen's default, see
// InterfaceInput::FocusedButtonPoint, tapped there), P or Escape pauses and resumes, M mutes and unmutes.
//
// Needs: GLFW 3.3, an OpenGL ES 2 (or later) driver (under xvfb-run, Mesa's llvmpipe serves), an
// OpenAL device (optional: without one the game plays silently), and the built assets folder
// (art/, fonts/, sounds/, animation/, interface_slices.json), which the build writes into
// <build>/assets.
// Cannot: take several touches (the mouse is one pointer), raise a soft keyboard, or run without
// a display.

#include <string>
#include <vector>

#include "engine/platform/presentation/presentation.h"

namespace engine {
class World;
}

namespace engine::platform {

struct DesktopOptions {
    // The assets, the sound, the step policy (--frames and --steps run steps of exactly 1/60 s,
    // so that a run of N frames shows the same moment on every machine; a recorded round plays
    // its own frames), the pitch bindings, the captures and the pause's listener.
    PresentationOptions presentation;
    int windowWidth = 540;
    int windowHeight = 960;
    // Frames to run before returning; below 0, until the window is closed or the game quits.
    long frames = -1;
    // Written after the last frame, when set.
    std::string screenshotPath;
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
    // The window's title (the program's, ProgramIdentity::title).
    std::string title;
};

// The assets folder next to the executable (<dir of the program>/assets), or "assets".
std::string DefaultAssetDirectory(const char* argv0);

// Opens the window and runs the world's frame loop in it: poll input, step the world, draw, show.
// Returns 0 when the window was closed, the game quit or the frames ran out (and the screenshot,
// if asked for, was written), 1 on a failure, with a message on standard error.
int RunDesktop(World& world, const DesktopOptions& options);

}  // namespace engine::platform
