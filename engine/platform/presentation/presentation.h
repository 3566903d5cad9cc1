#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world_presenter.h"
#include "engine/platform/presentation/key_map.h"
#include "engine/platform/presentation/platform_backend.h"
#include "engine/platform/presentation/presentation_fonts.h"
#include "engine/platform/presentation/renderer.h"
#include "engine/platform/presentation/screen_fit.h"
#include "engine/platform/presentation/step_policy.h"
#include "engine/platform/render/frame_captures.h"
#include "engine/platform/render/scene_drawer.h"
#include "engine/ui/interface_input.h"
#include "engine/ui/interface_motion.h"

namespace engine::platform {

struct PresentationOptions {
    // The built assets: art/, animation/, fonts/, interface_slices.json (and sounds/ on the desktop).
    std::string assetDirectory;
    // The game's file, below the art folder, whose "scale" is the scale the art was rasterised at.
    std::string artScaleFile;
    bool sound = true;
    // Bake each font size as text first picks it, the others in runs (BakeSpareFont), rather than
    // all before the first frame: the page's first frame waits for nothing it does not draw.
    bool fontsAsPicked = false;
    // Make the colour-fringe pass's shaders after the first frame (PrepareEffects) rather than
    // with the renderer, for the same reason.
    bool effectsAfterFirstFrame = false;
    StepPolicy::Settings steps;
    // When set, the world shows a recorded round rather than being played: called before each
    // frame, it queues the frame's presses and answers the frame's length in clock ticks, or
    // nothing once the record is played. The steps above are then unused, and the world keeps
    // the screen the round was recorded on.
    std::function<std::optional<std::int64_t>()> playback;
    // Mixer parameters that drive the pitch of a mixer group: (group, parameter).
    std::vector<std::pair<std::string, std::string>> groupPitch;
    // Frames the game asks to keep, handed to the backend right after they are drawn.
    FrameCaptures* captures = nullptr;
    // Told when the world pauses (true) or resumes (false), by a key, a pause button or (on the
    // web) a round's page being hidden. While paused only the interface and the pause screen run;
    // the game's clock stands still.
    std::function<void(bool paused)> onPause;
};

// Which pointer a press comes from: the primary one (the mouse, the first finger down) also moves
// the world's pointer to where it pressed.
enum class PointerRole { Primary, Other };

// The presentation core every backend shares: the fonts, the art, the interface's motions and
// flipbooks, fitting the world to the surface (the portrait viewport and the safe area), mapping
// pointer events, the keys' commands, stepping the world (StepPolicy), drawing it with the letterbox
// around it, the frames the game asks to keep, and the audio output with its pitch bindings. A
// backend (PlatformBackend) opens the surface, makes the renderer (Renderer) that draws on it,
// feeds in its events and shows what is drawn.
//
// It is also the world's presenter (WorldPresenter): a world the game asks it to show (a watched
// round) is stepped, drawn and heard in place of the game's own world, which runs no frame until
// it is shown again. The viewer's presses and the pause key are then the shown world's controls.
class Presentation final : public WorldPresenter {
public:
    // Letterbox bars, beside the portrait strip of a wide surface: the deep water's colour.
    static constexpr float letterboxRed = 0.02f, letterboxGreen = 0.05f, letterboxBlue = 0.09f;

    Presentation(World& world, PlatformBackend& backend, PresentationOptions options);
    ~Presentation() override;
    Presentation(const Presentation&) = delete;
    Presentation& operator=(const Presentation&) = delete;

    // Needs no GL context: bakes the fonts, loads the interface's motions and flipbooks and hands
    // the motions to the world's interface input. False with `error` when the fonts cannot be read
    // (motions that cannot be read are logged: the interface then stands still).
    bool Prepare(std::string& error);
    // With the graphics context current: the backend's renderer, with the art, and the scene
    // drawer. False with `error` when the renderer cannot start.
    bool MakeGraphics(std::string& error);
    // The colour-fringe pass's shaders, when effectsAfterFirstFrame left them out of
    // MakeGraphics: StartEffects sets them compiling without waiting for the GPU side, and
    // PrepareEffects (best a good while later) waits for them; a failure is logged, and frames
    // are drawn without fringes. With `pollLink` (KHR_parallel_shader_compile on), frames that
    // need the fringes before they have linked are drawn without them instead of waiting.
    void StartEffects(bool pollLink = false);
    void PrepareEffects();
    // The graphics context is gone, and with it every texture: nothing draws until MakeGraphics.
    void DropGraphics();
    bool HasGraphics() const { return drawer_ != nullptr; }

    // Measures the surface and fits the world to it: its screen size is the portrait viewport's
    // and its safe area the surface's insets there. A recorded round keeps the size it was played
    // at, and so does a world whose screen is held (HoldScreen): that screen is drawn fitted into
    // the viewport, bordered.
    void FitSurface();
    const SurfaceMetrics& Surface() const { return surface_; }
    const Viewport& GetViewport() const { return viewport_; }

    // Pointer events, in the backend's pointer space.
    bool ToGame(double pointerX, double pointerY, float& x, float& y) const;
    void MovePointer(double pointerX, double pointerY);
    // Queues a press where it lands on the game's screen; true when it did.
    bool Press(double pointerX, double pointerY, PointerRole role);
    // A press at a point of the game's own screen (a scripted one), felt in the next step.
    void PressInGame(float x, float y);

    // A key, as the backend names it, through the key map (CommandOfKey); true when it did
    // something, so that the platform does nothing of its own with it.
    bool PressKey(Key key, bool shift, bool repeat);
    // The keys' commands: P or Escape, M, Tab, Shift+Tab and the arrows, which move the focus
    // (InterfaceInput::MoveFocus), and Space or Enter, which presses the focused control
    // (InterfaceInput::FocusedButtonPoint) at the next step, for the interface alone.
    void TogglePause();
    void ToggleMute();
    void MoveFocus(InterfaceInput::FocusMove move);
    void PressFocusedAtNextStep() { pressFocused_ = true; }

    // Steps the world for one drawn frame; false once a recorded round has run out.
    bool Step();
    StepPolicy& Steps() { return steps_; }
    // Whether the viewer holds a recorded round (TogglePause while one is shown).
    bool Held() const { return held_; }

    bool Show(ShownWorld& shown) override;
    void Withdraw(ShownWorld& shown) override;
    void HoldScreen(bool held) override;
    bool ScreenHeld() const { return screenHeld_; }
    bool Showing() const { return shown_ != nullptr; }
    // The world on the screen: a shown one, else the game's own.
    World& OnScreen() { return shown_ ? shown_->Shown() : world_; }
    // Draws the world into the frame's lists, then (with the context current) onto the surface.
    void Build();
    void Render();
    // The pixels of the viewport just drawn, as RGBA rows from the top; false without graphics.
    bool ReadFrame(std::vector<std::uint8_t>& rgba);
    // Hands the frames the game asked for to the backend; false if one could not be kept.
    bool KeepCaptures();

    // Opens the audio output on the sounds in `soundDirectory`, with the pitch bindings; without
    // a device the game plays silently (logged).
    void OpenAudio(const std::string& soundDirectory);

    World& GetWorld() { return world_; }
    const PresentationOptions& Options() const { return options_; }
    PresentationFonts& Fonts() { return fonts_; }
    // The fonts' textures, into the renderer MakeGraphics made (see PresentationFonts).
    void UploadFonts() { fonts_.UploadAll(*renderer_); }
    // Into whichever renderer is current then: a lost context's renderer is gone by the time
    // text picks a bake again.
    void UploadFontsWhenPicked() {
        fonts_.UploadWhenPicked([this](FontFace::Bake& bake) {
            if (renderer_) renderer_->UploadBake(bake);
        });
    }
    bool UploadOneSpareFont() { return fonts_.UploadOneSpare(*renderer_); }
    // Draws a few glyphs of a font size no text has picked yet; false once every size is baked.
    bool BakeSpareFont() { return fonts_.BakeSpare(); }
    const InterfaceMotions& Motions() const { return motions_; }
    const std::vector<Flipbook>& Flipbooks() const { return flipbooks_; }
    // Null while there are no graphics.
    SceneDrawer* Drawer() { return drawer_.get(); }
    SpriteCatalog* Catalog() { return renderer_ ? &renderer_->Art() : nullptr; }

private:
    bool Command(KeyCommand command);
    // Back to the game's own world, with its sound; the shown one is told.
    void CloseShown();

    World& world_;
    PlatformBackend& backend_;
    PresentationOptions options_;
    StepPolicy steps_;
    SurfaceMetrics surface_;
    Viewport viewport_;
    bool pressFocused_ = false;
    // A viewer's pause of a recorded round: its frames wait, and the world is neither stepped nor
    // paused (a paused world would take the record's frames and part from it).
    bool held_ = false;
    bool screenHeld_ = false;
    ShownWorld* shown_ = nullptr;
    PresentationFonts fonts_;
    InterfaceMotions motions_;
    std::vector<Flipbook> flipbooks_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<SceneDrawer> drawer_;
    std::unique_ptr<FrameDrawing> frame_;
};

}  // namespace engine::platform
