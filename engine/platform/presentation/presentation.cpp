#include "engine/platform/presentation/presentation.h"

#include "engine/core/world.h"
#include "engine/ui/interface_input.h"

namespace engine::platform {

Presentation::Presentation(World& world, PlatformBackend& backend, PresentationOptions options)
    : world_(world), backend_(backend), options_(std::move(options)), steps_(options_.steps) {
    if (options_.onPause) world_.PauseChanged.Subscribe(options_.onPause, "presentation pause");
    world_.Services().Provide<WorldPresenter>(this);
}

Presentation::~Presentation() {
    if (shown_) CloseShown();
    world_.Services().Provide<WorldPresenter>(nullptr);
    for (InterfaceInput* input : world_.FindAll<InterfaceInput>())
        if (input->motions == &motions_) input->motions = nullptr;
}

bool Presentation::Prepare(std::string& error) {
    const auto baking = options_.fontsAsPicked ? FontFace::Baking::asPicked : FontFace::Baking::now;
    if (!fonts_.Load(options_.assetDirectory, baking, error)) return false;
    if (std::string motionError;
        !LoadPresentation(options_.assetDirectory + "/animation/interface_motion.json", motions_, flipbooks_, motionError))
        world_.GetLog().Error("Interface motions not loaded: " + motionError);
    // Reaches the inputs that are in the world at this moment, even when the motions could not be
    // read; one added later gets none from here.
    for (InterfaceInput* input : world_.FindAll<InterfaceInput>()) input->motions = &motions_;
    return true;
}

bool Presentation::MakeGraphics(std::string& error) {
    const std::string& assets = options_.assetDirectory;
    RendererSetup setup{
        ArtIndex(assets + "/art", assets + "/animation", assets + "/interface_slices.json", assets + "/art/" + options_.artScaleFile),
        !options_.effectsAfterFirstFrame};
    renderer_ = backend_.MakeRenderer(std::move(setup), error);
    if (!renderer_) return false;
    drawer_ = std::make_unique<SceneDrawer>(renderer_->Art(), fonts_.Fonts(), &motions_, flipbooks_);
    if (!frame_) frame_ = std::make_unique<FrameDrawing>();
    return true;
}

void Presentation::StartEffects(bool pollLink) {
    if (renderer_) renderer_->StartEffects(pollLink);
}

void Presentation::PrepareEffects() {
    if (std::string error; renderer_ && !renderer_->PrepareEffects(error))
        world_.GetLog().Error("Drawing without colour fringes: " + error);
}

void Presentation::DropGraphics() {
    drawer_.reset();
    renderer_.reset();
    fonts_.ForgetTextures();
}

void Presentation::FitSurface() {
    surface_ = backend_.MeasureSurface();
    viewport_ = PortraitViewport(surface_.framebufferWidth, surface_.framebufferHeight);
    if (options_.playback || screenHeld_) return;
    if (viewport_.width != world_.ScreenWidth() || viewport_.height != world_.ScreenHeight())
        world_.SetScreenSize(viewport_.width, viewport_.height);
    world_.SetSafeArea(SafeAreaOfViewport(viewport_, surface_.framebufferWidth, surface_.insets));
}

bool Presentation::ToGame(double pointerX, double pointerY, float& x, float& y) const {
    const PointerSpace space{surface_.pointerWidth, surface_.pointerHeight, surface_.framebufferWidth, surface_.framebufferHeight};
    return PointerToScreen(space, viewport_, world_.ScreenWidth(), world_.ScreenHeight(), pointerX, pointerY, x, y);
}

void Presentation::HoldScreen(bool held) {
    if (held == screenHeld_) return;
    screenHeld_ = held;
    if (!held) FitSurface();
}

void Presentation::MovePointer(double pointerX, double pointerY) {
    // A shown world has no pointer of the viewer's, and the game's own is left where it was.
    if (shown_) return;
    float x = 0, y = 0;
    ToGame(pointerX, pointerY, x, y);
    world_.Input().MoveTo(x, y);
}

bool Presentation::Press(double pointerX, double pointerY, PointerRole role) {
    float x = 0, y = 0;
    const bool inside = ToGame(pointerX, pointerY, x, y);
    if (shown_) {
        if (inside) shown_->Pressed();
        return inside;
    }
    if (role == PointerRole::Primary) world_.Input().MoveTo(x, y);
    if (inside) world_.Input().QueuePress(x, y);
    return inside;
}

void Presentation::PressInGame(float x, float y) {
    if (shown_) {
        shown_->Pressed();
        return;
    }
    world_.Input().QueuePress(x, y);
}

// The world's own pause, the one the pause button uses too: its resume screen is pressed while
// paused, and its clock stands still meanwhile. A recorded round being shown keeps the pauses it
// was played with; the viewer's pause holds the record's frames instead.
void Presentation::TogglePause() {
    if (options_.playback || shown_) {
        held_ = !held_;
        return;
    }
    world_.SetPaused(!world_.Paused());
}

// The mute is the player's (kept in their preferences), and a shown world is heard through the
// game's own output meanwhile: both follow it.
void Presentation::ToggleMute() {
    const bool muted = !world_.Muted();
    world_.SetMuted(muted);
    if (shown_) shown_->Shown().Audio().SetMuted(muted);
}

bool Presentation::PressKey(Key key, bool shift, bool repeat) { return Command(CommandOfKey(key, shift, repeat)); }

bool Presentation::Command(KeyCommand command) {
    switch (command) {
        case KeyCommand::None: return false;
        case KeyCommand::TogglePause: TogglePause(); break;
        case KeyCommand::ToggleMute: ToggleMute(); break;
        case KeyCommand::PressFocused: PressFocusedAtNextStep(); break;
        case KeyCommand::FocusNext: MoveFocus(InterfaceInput::FocusMove::Next); break;
        case KeyCommand::FocusPrevious: MoveFocus(InterfaceInput::FocusMove::Previous); break;
        case KeyCommand::FocusUp: MoveFocus(InterfaceInput::FocusMove::Up); break;
        case KeyCommand::FocusDown: MoveFocus(InterfaceInput::FocusMove::Down); break;
        case KeyCommand::FocusLeft: MoveFocus(InterfaceInput::FocusMove::Left); break;
        case KeyCommand::FocusRight: MoveFocus(InterfaceInput::FocusMove::Right); break;
    }
    return true;
}

void Presentation::MoveFocus(InterfaceInput::FocusMove move) {
    if (shown_) return;
    if (InterfaceInput* input = world_.FindFirst<InterfaceInput>()) input->MoveFocus(move);
}

bool Presentation::Show(ShownWorld& shown) {
    if (shown_ || options_.playback) return false;
    shown_ = &shown;
    held_ = false;
    shown.Shown().SetAudioOutput(world_.TakeAudioOutput());
    return true;
}

void Presentation::Withdraw(ShownWorld& shown) {
    if (shown_ != &shown) return;
    world_.SetAudioOutput(shown.Shown().TakeAudioOutput());
    shown_ = nullptr;
    held_ = false;
    // The game's own world goes on with one ordinary step: the time it was away is not its own.
    steps_.Restart();
}

void Presentation::CloseShown() {
    ShownWorld& shown = *shown_;
    Withdraw(shown);
    shown.Closed();
}

bool Presentation::Step() {
    if (pressFocused_ && shown_) {
        pressFocused_ = false;
        shown_->Pressed();
    }
    if (shown_) {
        if (held_) return true;
        if (const std::optional<std::int64_t> ticks = shown_->NextFrame()) {
            shown_->Shown().RunFrameTicks(*ticks);
            return true;
        }
        CloseShown();
    }
    if (pressFocused_) {
        pressFocused_ = false;
        // Latched at the frame's start as every press is, and kept by a round's record, but for
        // the interface alone: a key on a control is never also a punch, a shot or a flash.
        const Vector3 pointer = world_.Input().Position();
        for (InterfaceInput* input : world_.FindAll<InterfaceInput>()) {
            if (const std::optional<Vector3> point = input->FocusedButtonPoint(pointer.x, pointer.y)) {
                world_.Input().QueueControlPress(point->x, point->y);
                break;
            }
        }
    }
    if (!options_.playback) {
        steps_.Advance(world_, backend_.Seconds());
        return true;
    }
    if (held_) return true;
    const std::optional<std::int64_t> ticks = options_.playback();
    if (!ticks) return false;
    world_.RunFrameTicks(*ticks);
    return true;
}

void Presentation::Build() {
    if (drawer_) drawer_->Build(OnScreen(), *frame_);
}

void Presentation::Render() {
    if (!renderer_) return;
    renderer_->ClearSurface(surface_.framebufferWidth, surface_.framebufferHeight, letterboxRed, letterboxGreen, letterboxBlue);
    renderer_->Draw(*frame_, viewport_);
}

bool Presentation::ReadFrame(std::vector<std::uint8_t>& rgba) {
    if (!renderer_) return false;
    renderer_->ReadPixels(viewport_, rgba);
    return true;
}

bool Presentation::KeepCaptures() {
    bool kept = true;
    if (!options_.captures) return kept;
    while (std::optional<std::string> name = options_.captures->Take())
        kept = renderer_ && backend_.KeepFrame(*name, *renderer_, viewport_) && kept;
    return kept;
}

void Presentation::OpenAudio(const std::string& soundDirectory) {
    GroupPitch pitch;
    for (const auto& [group, parameter] : options_.groupPitch) pitch.Bind(group, parameter);
    std::string error;
    if (auto audio = backend_.OpenAudio(soundDirectory, std::move(pitch), world_.GetLog(), error)) {
        // A shown world has the game's sound until it goes.
        OnScreen().SetAudioOutput(std::move(audio));
    } else {
        world_.GetLog().Info("Playing without sound: " + error);
    }
}

}  // namespace engine::platform
