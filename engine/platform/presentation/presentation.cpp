#include "engine/platform/presentation/presentation.h"

#include "engine/core/world.h"
#include "engine/ui/interface_input.h"

namespace engine::platform {

Presentation::Presentation(World& world, PlatformBackend& backend, PresentationOptions options)
    : world_(world), backend_(backend), options_(std::move(options)), steps_(options_.steps) {
    if (options_.onPause) world_.PauseChanged.Subscribe(options_.onPause, "presentation pause");
}

Presentation::~Presentation() {
    for (InterfaceInput* input : world_.FindAll<InterfaceInput>())
        if (input->motions == &motions_) input->motions = nullptr;
}

bool Presentation::Prepare(std::string& error) {
    const auto baking = options_.fontsAsPicked ? FontFace::Baking::asPicked : FontFace::Baking::now;
    if (!fonts_.Load(options_.assetDirectory, baking, error)) return false;
    if (std::string motionError;
        !LoadPresentation(options_.assetDirectory + "/animation/interface_motion.json", motions_, flipbooks_, motionError))
        world_.GetLog().Error("Interface motions not loaded: " + motionError);
    for (InterfaceInput* input : world_.FindAll<InterfaceInput>()) input->motions = &motions_;
    return true;
}

bool Presentation::MakeGraphics(std::string& error, const ArtCatalog::PictureSource* source) {
    renderer_ = std::make_unique<Gles2Renderer>();
    if (!options_.effectsAfterFirstFrame) renderer_->PrepareAberration();
    if (!renderer_->Ready()) {
        error = renderer_->Error();
        renderer_.reset();
        return false;
    }
    const std::string& assets = options_.assetDirectory;
    catalog_ = std::make_unique<ArtCatalog>(
        ArtIndex(assets + "/art", assets + "/animation", assets + "/interface_slices.json", assets + "/art/" + options_.artScaleFile),
        renderer_->Textures());
    if (source) catalog_->SetPictureSource(*source);
    renderer_->WarmUp(catalog_->White().texture);
    drawer_ = std::make_unique<SceneDrawer>(*catalog_, fonts_.Fonts(), &motions_, flipbooks_);
    if (!frame_) frame_ = std::make_unique<FrameDrawing>();
    return true;
}

void Presentation::StartEffects(bool pollLink) {
    if (renderer_) renderer_->StartAberration(pollLink);
}

void Presentation::PrepareEffects() {
    if (renderer_ && !renderer_->PrepareAberration()) world_.GetLog().Error("Drawing without colour fringes: " + renderer_->Error());
}

void Presentation::DropGraphics() {
    drawer_.reset();
    catalog_.reset();
    renderer_.reset();
    fonts_.ForgetTextures();
}

void Presentation::FitSurface() {
    surface_ = backend_.MeasureSurface();
    viewport_ = PortraitViewport(surface_.framebufferWidth, surface_.framebufferHeight);
    if (options_.steps.recordedFrames) return;
    if (viewport_.width != world_.ScreenWidth() || viewport_.height != world_.ScreenHeight())
        world_.SetScreenSize(viewport_.width, viewport_.height);
    world_.SetSafeArea(SafeAreaOfViewport(viewport_, surface_.framebufferWidth, surface_.insets));
}

bool Presentation::ToGame(double pointerX, double pointerY, float& x, float& y) const {
    const PointerSpace space{surface_.pointerWidth, surface_.pointerHeight, surface_.framebufferWidth, surface_.framebufferHeight};
    return PointerToGame(space, viewport_, pointerX, pointerY, x, y);
}

void Presentation::MovePointer(double pointerX, double pointerY) {
    float x = 0, y = 0;
    ToGame(pointerX, pointerY, x, y);
    world_.Input().MoveTo(x, y);
}

bool Presentation::Press(double pointerX, double pointerY, PointerRole role) {
    float x = 0, y = 0;
    const bool inside = ToGame(pointerX, pointerY, x, y);
    if (role == PointerRole::Primary) world_.Input().MoveTo(x, y);
    if (inside) world_.Input().QueuePress(x, y);
    return inside;
}

// The world's own pause, the one the pause button uses too: its resume screen is pressed while
// paused, and its clock stands still meanwhile. A recorded round being shown keeps the pauses it
// was played with; the viewer's pause holds the record's frames instead.
void Presentation::TogglePause() {
    if (steps_.GetSettings().recordedFrames) {
        steps_.SetHeld(!steps_.Held());
        return;
    }
    world_.SetPaused(!world_.Paused());
}

void Presentation::ToggleMute() { world_.SetMuted(!world_.Muted()); }

void Presentation::MoveFocus(InterfaceInput::FocusMove move) {
    if (InterfaceInput* input = world_.FindFirst<InterfaceInput>()) input->MoveFocus(move);
}

bool Presentation::Step() {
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
    return steps_.Advance(world_, backend_.Seconds());
}

void Presentation::Build() {
    if (drawer_) drawer_->Build(world_, *frame_);
}

void Presentation::Render() {
    if (!renderer_) return;
    Gles2Renderer::ClearSurface(surface_.framebufferWidth, surface_.framebufferHeight, letterboxRed, letterboxGreen, letterboxBlue);
    renderer_->Draw(*frame_, viewport_.x, viewport_.y, viewport_.width, viewport_.height);
}

bool Presentation::KeepCaptures() {
    bool kept = true;
    if (!options_.captures) return kept;
    while (std::optional<std::string> name = options_.captures->Take()) kept = backend_.KeepFrame(*name, viewport_) && kept;
    return kept;
}

void Presentation::OpenAudio(const std::string& soundDirectory) {
    GroupPitch pitch;
    for (const auto& [group, parameter] : options_.groupPitch) pitch.Bind(group, parameter);
    std::string error;
    if (auto audio = backend_.OpenAudio(soundDirectory, std::move(pitch), world_.GetLog(), error)) {
        world_.SetAudioOutput(std::move(audio));
    } else {
        world_.GetLog().Info("Playing without sound: " + error);
    }
}

}  // namespace engine::platform
