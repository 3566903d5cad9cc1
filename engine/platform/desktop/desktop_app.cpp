#include "engine/platform/desktop/desktop_app.h"

#define GLFW_INCLUDE_ES2
#include <GLFW/glfw3.h>
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/gles2/gles2_renderer.h"
#include "engine/platform/openal/openal_audio_output.h"
#include "engine/ui/interface_input.h"
#include "engine/ui/rect_transform.h"

namespace engine::platform {

namespace {

bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, const Viewport& viewport) {
    return stbi_write_png(path.c_str(), viewport.width, viewport.height, 4, rgba.data(), viewport.width * 4) != 0;
}

// The viewport the presentation just drew, as a PNG file.
bool WriteScreenshot(const std::string& path, Presentation& presentation) {
    std::vector<std::uint8_t> pixels;
    return presentation.ReadFrame(pixels) && WritePng(path, pixels, presentation.GetViewport());
}

// The window's side of the presentation; GLFW's callbacks reach it through the window's user
// pointer. Pointer events come in the window's screen coordinates.
class DesktopBackend final : public PlatformBackend {
public:
    // Keeps a reference to the options, not a copy, so they must outlive the backend.
    DesktopBackend(GLFWwindow* window, const DesktopOptions& options) : window_(window), options_(options) {}

    // The art as PNG files, decoded here.
    std::unique_ptr<Renderer> MakeRenderer(RendererSetup setup, std::string& error) override {
        return Gles2Renderer::Make(std::move(setup), nullptr, error);
    }

    // The two sizes are measured apart because they differ on scaled displays: a window 540 wide
    // can have a framebuffer 1080 wide, while the cursor still moves over 540.
    SurfaceMetrics MeasureSurface() override {
        int windowWidth = 0, windowHeight = 0;
        SurfaceMetrics metrics;
        glfwGetWindowSize(window_, &windowWidth, &windowHeight);
        glfwGetFramebufferSize(window_, &metrics.framebufferWidth, &metrics.framebufferHeight);
        metrics.pointerWidth = windowWidth;
        metrics.pointerHeight = windowHeight;
        return metrics;
    }

    double Seconds() override { return glfwGetTime(); }

    bool KeepFrame(const std::string& name, Renderer& renderer, const Viewport& viewport) override {
        if (options_.captureDirectory.empty()) return true;
        const std::string path = options_.captureDirectory + "/" + name + ".png";
        std::vector<std::uint8_t> pixels;
        renderer.ReadPixels(viewport, pixels);
        if (WritePng(path, pixels, viewport)) return true;
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }

    std::unique_ptr<AudioOutput> OpenAudio(const std::string& soundDirectory, GroupPitch pitch, Log& log,
                                           std::string& error) override {
        return OpenAlAudioOutput::Open(soundDirectory, std::move(pitch), log, error);
    }

    // Filled in by RunDesktop after construction, since the presentation itself needs the backend
    // first. The callbacks use it without a null check.
    Presentation* presentation = nullptr;
    // GLFW's button callback carries no position, so OnCursor keeps the latest one here for
    // OnMouseButton. It is 0, 0 until the first cursor event.
    double cursorX = 0, cursorY = 0;

private:
    GLFWwindow* window_;
    const DesktopOptions& options_;
};

DesktopBackend& BackendOf(GLFWwindow* window) { return *static_cast<DesktopBackend*>(glfwGetWindowUserPointer(window)); }

void OnCursor(GLFWwindow* window, double x, double y) {
    DesktopBackend& backend = BackendOf(window);
    backend.cursorX = x;
    backend.cursorY = y;
    backend.presentation->MovePointer(x, y);
}

// Presses are queued as they arrive, before the frame that latches them runs: a click acts in
// the very next frame.
void OnMouseButton(GLFWwindow* window, int button, int action, int) {
    if (button != GLFW_MOUSE_BUTTON_LEFT || action != GLFW_PRESS) return;
    DesktopBackend& backend = BackendOf(window);
    backend.presentation->Press(backend.cursorX, backend.cursorY, PointerRole::Other);
}

// Writes a code point as one to four bytes and a closing zero; the longest form fills all five
// places. The first byte's high bits tell the length, and each later byte carries six bits. U+00E9
// takes the second branch: 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
void EncodeUtf8(unsigned codepoint, char (&out)[5]) {
    int length = 0;
    if (codepoint < 0x80) {
        out[length++] = static_cast<char>(codepoint);
    } else if (codepoint < 0x800) {
        out[length++] = static_cast<char>(0xC0 | (codepoint >> 6));
        out[length++] = static_cast<char>(0x80 | (codepoint & 0x3F));
    } else if (codepoint < 0x10000) {
        out[length++] = static_cast<char>(0xE0 | (codepoint >> 12));
        out[length++] = static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
        out[length++] = static_cast<char>(0x80 | (codepoint & 0x3F));
    } else {
        out[length++] = static_cast<char>(0xF0 | (codepoint >> 18));
        out[length++] = static_cast<char>(0x80 | ((codepoint >> 12) & 0x3F));
        out[length++] = static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
        out[length++] = static_cast<char>(0x80 | (codepoint & 0x3F));
    }
    out[length] = 0;
}

void OnCharacter(GLFWwindow* window, unsigned codepoint) {
    // Without an InterfaceInput in the world the character is dropped.
    if (auto* input = BackendOf(window).presentation->GetWorld().FindFirst<InterfaceInput>()) {
        char utf8[5];
        EncodeUtf8(codepoint, utf8);
        input->TypeText(utf8);
    }
}

// GLFW's names for the keys the game answers to (what they do is the shared key map's).
Key KeyOf(int glfwKey) {
    switch (glfwKey) {
        case GLFW_KEY_P: return Key::P;
        case GLFW_KEY_ESCAPE: return Key::Escape;
        case GLFW_KEY_M: return Key::M;
        case GLFW_KEY_SPACE: return Key::Space;
        case GLFW_KEY_ENTER:
        case GLFW_KEY_KP_ENTER: return Key::Enter;
        case GLFW_KEY_TAB: return Key::Tab;
        case GLFW_KEY_UP: return Key::Up;
        case GLFW_KEY_DOWN: return Key::Down;
        case GLFW_KEY_LEFT: return Key::Left;
        case GLFW_KEY_RIGHT: return Key::Right;
        default: return Key::Other;
    }
}

// While a text field has the keyboard, keys edit it; otherwise they go through the key map.
void OnKey(GLFWwindow* window, int key, int, int action, int mods) {
    if (action != GLFW_PRESS && action != GLFW_REPEAT) return;
    Presentation& presentation = *BackendOf(window).presentation;
    auto* input = presentation.GetWorld().FindFirst<InterfaceInput>();
    if (input && input->FocusedField()) {
        if (key == GLFW_KEY_BACKSPACE) input->DeleteBackward();
        if (key == GLFW_KEY_ENTER || key == GLFW_KEY_KP_ENTER) input->FinishEditing();
        return;
    }
    presentation.PressKey(KeyOf(key), (mods & GLFW_MOD_SHIFT) != 0, action == GLFW_REPEAT);
}

void GlfwError(int code, const char* description) { std::fprintf(stderr, "GLFW error %d: %s\n", code, description); }

// GLFW and a window with a current OpenGL ES 2 context; null (with a message) when there is none.
GLFWwindow* OpenWindow(const DesktopOptions& options) {
    // GLFW allows this call before glfwInit, and making it first lets a failing glfwInit report
    // its reason.
    glfwSetErrorCallback(GlfwError);
    if (!glfwInit()) {
        std::fprintf(stderr, "cannot start GLFW (is there a display?)\n");
        return nullptr;
    }
    // Hints act on windows created later and glfwInit resets them, so they belong between glfwInit
    // and glfwCreateWindow.
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    int width = options.windowWidth, height = options.windowHeight;
    // A window that does not fit the screen is shrunk to 90 % of its height, keeping its shape.
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
        int areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
        glfwGetMonitorWorkarea(monitor, &areaX, &areaY, &areaWidth, &areaHeight);
        // A run with a screenshot keeps the size asked for, so that its picture does not depend on
        // the monitor.
        if (areaHeight > 0 && height > areaHeight && options.screenshotPath.empty()) {
            // The width comes first because it needs the old height. On a work area 800 high, 540
            // × 960 becomes 540 * 800 * 9 / 10 / 960 = 405 wide and 800 * 9 / 10 = 720 high.
            width = width * areaHeight * 9 / 10 / height;
            height = areaHeight * 9 / 10;
        }
    }
    GLFWwindow* window = glfwCreateWindow(width, height, options.title.c_str(), nullptr, nullptr);
    if (!window) {
        std::fprintf(stderr, "cannot open a window with OpenGL ES 2\n");
        // RunDesktop returns at once on null, so GLFW has to be shut down here.
        glfwTerminate();
        return nullptr;
    }
    // Has to come before glfwSwapInterval, which acts on the current context, and before the
    // presentation's GL calls.
    glfwMakeContextCurrent(window);
    // Fixed steps run as fast as they can; real time keeps to the display.
    glfwSwapInterval(options.presentation.steps.pace == StepPolicy::Pace::FixedSteps ? 0 : 1);
    return window;
}

// Everything before the first frame: the fonts, the art, the interface's motions and the sound.
bool StartPresentation(Presentation& presentation, const DesktopOptions& options) {
    std::string error;
    // The || stops at the first failure: MakeGraphics is not tried when Prepare has failed, and
    // the message printed is the one from the step that failed.
    if (!presentation.Prepare(error) || !presentation.MakeGraphics(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    presentation.UploadFonts();
    if (options.presentation.sound) presentation.OpenAudio(options.presentation.assetDirectory + "/sounds");
    return true;
}

void QueueScriptedPresses(Presentation& presentation, const DesktopOptions& options, long frame) {
    World& world = presentation.GetWorld();
    const float toScreen = InterfaceScale(world);
    const ScreenRect safe = SafeArea(world);
    for (const auto& press : options.presses)
        if (press.frame == frame) presentation.PressInGame(safe.x + press.x * toScreen, safe.y + press.y * toScreen);
}

// Poll, fit, step, draw, keep what was asked for, show; until the window closes, the game quits,
// the frames or the recorded round run out. 1 if a screenshot or a capture could not be written.
int RunFrames(GLFWwindow* window, Presentation& presentation, const DesktopOptions& options) {
    World& world = presentation.GetWorld();
    int result = 0;
    for (long count = 0; options.frames < 0 || count < options.frames; ++count) {
        glfwPollEvents();
        if (glfwWindowShouldClose(window) || world.IsQuitRequested()) break;
        presentation.FitSurface();
        QueueScriptedPresses(presentation, options, count);
        if (!presentation.Step()) break;
        presentation.Build();
        presentation.Render();
        const bool lastFrame = options.frames >= 0 && count + 1 == options.frames;
        if (lastFrame && !options.screenshotPath.empty() && !WriteScreenshot(options.screenshotPath, presentation)) {
            std::fprintf(stderr, "cannot write %s\n", options.screenshotPath.c_str());
            result = 1;
        }
        if (!presentation.KeepCaptures()) result = 1;
        glfwSwapBuffers(window);
    }
    return result;
}

}  // namespace

// On Linux /proc/self/exe leads to the running program whatever the working directory is; argv0
// stands in when it cannot be resolved. A program at /opt/game/run gives /opt/game/assets if that
// is a directory, and otherwise the result is relative to the working directory. Passing an
// error_code makes a failed lookup a value instead of an exception.
std::string DefaultAssetDirectory(const char* argv0) {
    std::error_code failure;
    const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", failure);
    const std::filesystem::path beside = (failure ? std::filesystem::path(argv0 ? argv0 : "") : program).parent_path() / "assets";
    return std::filesystem::is_directory(beside, failure) ? beside.string() : "assets";
}

int RunDesktop(World& world, const DesktopOptions& options) {
    GLFWwindow* window = OpenWindow(options);
    if (!window) return 1;
    // Stays 1 when StartPresentation fails, as RunFrames is then not reached.
    int result = 1;
    {
        // The inner scope ends before glfwDestroyWindow, so both objects are destroyed while the
        // GL context still exists. The presentation is declared second and therefore goes first,
        // while its backend is still alive.
        DesktopBackend backend(window, options);
        Presentation presentation(world, backend, options.presentation);
        // This link and the user pointer are set before the callbacks are installed, because the
        // callbacks follow both unchecked.
        backend.presentation = &presentation;
        glfwSetWindowUserPointer(window, &backend);
        glfwSetCursorPosCallback(window, OnCursor);
        glfwSetMouseButtonCallback(window, OnMouseButton);
        glfwSetCharCallback(window, OnCharacter);
        glfwSetKeyCallback(window, OnKey);
        if (StartPresentation(presentation, options)) result = RunFrames(window, presentation, options);
    }
    glfwDestroyWindow(window);
    glfwTerminate();
    return result;
}

}  // namespace engine::platform
