#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_output.h"
#include "engine/core/world.h"
#include "engine/platform/audio/group_pitch.h"
#include "engine/platform/presentation/renderer.h"
#include "engine/platform/presentation/screen_fit.h"

namespace engine::platform {

// The drawing surface as a platform measures it: its framebuffer, the space its pointer events
// come in, and the safe-area insets in framebuffer pixels.
struct SurfaceMetrics {
    int framebufferWidth = 1, framebufferHeight = 1;
    double pointerWidth = 1, pointerHeight = 1;
    SafeAreaInsets insets;
};

// What a platform backend does for the presentation core (Presentation), and all it does: it
// opens the surface with a current graphics context and makes the renderer that draws there,
// polls its events into the Presentation's pointer and key calls, tells the surface's measures
// and the time, shows each drawn frame, keeps a drawn frame when the game asks, opens its sound
// output and says when the audio may open.
// Everything the backends share (fonts, art, motions, viewport, pointer mapping, the step policy,
// the drawing, captures, the audio binding) is the core's.
class PlatformBackend {
public:
    virtual ~PlatformBackend() = default;

    // The renderer for the current context; nullptr, with `error` set, when it cannot start.
    virtual std::unique_ptr<Renderer> MakeRenderer(RendererSetup setup, std::string& error) = 0;
    virtual SurfaceMetrics MeasureSurface() = 0;
    // Seconds on a steady clock.
    virtual double Seconds() = 0;
    // Keeps the frame just drawn into `viewport`, still in the framebuffer (`renderer` reads it),
    // under the name the game asked for; false when it could not (with a message).
    virtual bool KeepFrame(const std::string& name, Renderer& renderer, const Viewport& viewport) = 0;
    // The platform's sound output, playing the clips in `soundDirectory` with the pitch bindings;
    // nullptr, with `error` set, where there is no sound.
    virtual std::unique_ptr<AudioOutput> OpenAudio(const std::string& soundDirectory, GroupPitch pitch, Log& log,
                                                   std::string& error) = 0;
};

}  // namespace engine::platform
