#include "engine/platform/desktop/desktop_app.h"

#define GLFW_INCLUDE_ES2
#include <GLFW/glfw3.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/world.h"
#include "engine/platform/desktop/openal_audio_output.h"
#include "engine/platform/gles2/art_catalog.h"
#include "engine/platform/gles2/gles2_renderer.h"
#include "engine/platform/render/scene_drawer.h"
#include "engine/ui/interface_input.h"
#include "engine/ui/rect_transform.h"

namespace engine::platform {

namespace {

constexpr double fixedFrameSeconds = 1.0 / 60.0;

// What the GLFW callbacks need; reached through the window's user pointer.
struct WindowState {
    World* world = nullptr;
    GLFWwindow* window = nullptr;
    Viewport viewport;
    double cursorX = 0, cursorY = 0;
    const DesktopOptions* options = nullptr;
    // Space or Enter waits for the next frame to press the focused button.
    bool pressFocused = false;
};

// A window point (top-left origin, screen coordinates) in game pixels (bottom-left origin).
bool ToGame(const WindowState& state, double windowX, double windowY, float& x, float& y) {
    int windowWidth = 0, windowHeight = 0, framebufferWidth = 0, framebufferHeight = 0;
    glfwGetWindowSize(state.window, &windowWidth, &windowHeight);
    glfwGetFramebufferSize(state.window, &framebufferWidth, &framebufferHeight);
    if (windowWidth <= 0 || windowHeight <= 0) return false;
    const double pixelX = windowX * framebufferWidth / windowWidth;
    const double pixelY = (windowHeight - windowY) * framebufferHeight / windowHeight;
    x = static_cast<float>(pixelX - state.viewport.x);
    y = static_cast<float>(pixelY - state.viewport.y);
    return x >= 0 && y >= 0 && x <= static_cast<float>(state.viewport.width) && y <= static_cast<float>(state.viewport.height);
}

WindowState& StateOf(GLFWwindow* window) { return *static_cast<WindowState*>(glfwGetWindowUserPointer(window)); }

void OnCursor(GLFWwindow* window, double x, double y) {
    WindowState& state = StateOf(window);
    state.cursorX = x;
    state.cursorY = y;
    float gameX = 0, gameY = 0;
    ToGame(state, x, y, gameX, gameY);
    state.world->Input().MoveTo(gameX, gameY);
}

// Presses are queued as they arrive, before the frame that latches them runs: a click acts in
// the very next frame.
void OnMouseButton(GLFWwindow* window, int button, int action, int) {
    if (button != GLFW_MOUSE_BUTTON_LEFT || action != GLFW_PRESS) return;
    WindowState& state = StateOf(window);
    float x = 0, y = 0;
    if (ToGame(state, state.cursorX, state.cursorY, x, y)) state.world->Input().QueuePress(x, y);
}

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
    if (auto* input = StateOf(window).world->FindFirst<InterfaceInput>()) {
        char utf8[5];
        EncodeUtf8(codepoint, utf8);
        input->TypeText(utf8);
    }
}

// The world's own pause, the one the pause button uses too: its resume screen is pressed while
// paused, and its clock stands still meanwhile.
void TogglePause(WindowState& state) { state.world->SetPaused(!state.world->Paused()); }

// While a text field has the keyboard, keys edit it; otherwise Space or Enter presses the focused
// button, P or Escape pauses and resumes, and M mutes and unmutes.
void OnKey(GLFWwindow* window, int key, int, int action, int) {
    if (action != GLFW_PRESS && action != GLFW_REPEAT) return;
    WindowState& state = StateOf(window);
    auto* input = state.world->FindFirst<InterfaceInput>();
    if (input && input->FocusedField()) {
        if (key == GLFW_KEY_BACKSPACE) input->DeleteBackward();
        if (key == GLFW_KEY_ENTER || key == GLFW_KEY_KP_ENTER) input->FinishEditing();
        return;
    }
    if (action != GLFW_PRESS) return;
    if (key == GLFW_KEY_P || key == GLFW_KEY_ESCAPE) {
        TogglePause(state);
    } else if (key == GLFW_KEY_M) {
        state.world->Audio().SetMuted(!state.world->Audio().Muted());
    } else if ((key == GLFW_KEY_SPACE || key == GLFW_KEY_ENTER || key == GLFW_KEY_KP_ENTER)) {
        state.pressFocused = true;
    }
}

bool WriteScreenshot(const std::string& path, const Viewport& viewport) {
    std::vector<std::uint8_t> pixels;
    Gles2Renderer::ReadPixels(viewport.x, viewport.y, viewport.width, viewport.height, pixels);
    return stbi_write_png(path.c_str(), viewport.width, viewport.height, 4, pixels.data(), viewport.width * 4) != 0;
}

bool ParseLong(const char* text, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == 0;
}

void GlfwError(int code, const char* description) { std::fprintf(stderr, "GLFW error %d: %s\n", code, description); }

}  // namespace

Viewport PortraitViewport(int framebufferWidth, int framebufferHeight) {
    Viewport viewport{0, 0, framebufferWidth, framebufferHeight};
    // Wider than 3:4 is no longer a phone held upright: keep an upright strip in the middle.
    if (framebufferWidth * 4 > framebufferHeight * 3) {
        viewport.width = std::max(1, framebufferHeight * 3 / 4);
        viewport.x = (framebufferWidth - viewport.width) / 2;
    }
    viewport.width = std::max(viewport.width, 1);
    viewport.height = std::max(viewport.height, 1);
    return viewport;
}

bool ParseDesktopOption(int argc, char** argv, int& index, DesktopOptions& options, std::string& error) {
    const std::string argument = argv[index];
    auto value = [&]() -> const char* { return index + 1 < argc ? argv[++index] : nullptr; };
    if (argument == "--frames") {
        const char* text = value();
        if (!text || !ParseLong(text, options.frames) || options.frames < 1) error = "--frames needs a count of at least 1";
        options.fixedStep = true;
    } else if (argument == "--screenshot") {
        const char* text = value();
        if (!text) error = "--screenshot needs a file name";
        else options.screenshotPath = text;
    } else if (argument == "--press") {
        const char* text = value();
        DesktopOptions::ScriptedPress press{};
        if (!text || std::sscanf(text, "%ld:%f,%f", &press.frame, &press.x, &press.y) != 3)
            error = "--press needs FRAME:X,Y";
        else
            options.presses.push_back(press);
    } else if (argument == "--window") {
        const char* text = value();
        if (!text || std::sscanf(text, "%dx%d", &options.windowWidth, &options.windowHeight) != 2 ||
            options.windowWidth < 1 || options.windowHeight < 1)
            error = "--window needs WIDTHxHEIGHT";
    } else if (argument == "--mute") {
        options.sound = false;
    } else if (argument == "--steps") {
        const char* text = value();
        long steps = 0;
        if (!text || !ParseLong(text, steps) || steps < 1 || steps > 60) error = "--steps needs a count from 1 to 60";
        options.stepsPerFrame = static_cast<int>(steps);
        options.fixedStep = true;
    } else if (argument == "--captures") {
        const char* text = value();
        if (!text) error = "--captures needs a folder";
        else options.captureDirectory = text;
    } else if (argument == "--assets") {
        const char* text = value();
        if (!text) error = "--assets needs a folder";
        else options.assetDirectory = text;
    } else {
        return false;
    }
    return true;
}

std::string DefaultAssetDirectory(const char* argv0) {
    std::error_code failure;
    const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", failure);
    const std::filesystem::path beside = (failure ? std::filesystem::path(argv0 ? argv0 : "") : program).parent_path() / "assets";
    return std::filesystem::is_directory(beside, failure) ? beside.string() : "assets";
}

int RunDesktop(World& world, const DesktopOptions& options) {
    glfwSetErrorCallback(GlfwError);
    if (!glfwInit()) {
        std::fprintf(stderr, "cannot start GLFW (is there a display?)\n");
        return 1;
    }
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    int width = options.windowWidth, height = options.windowHeight;
    // A window that does not fit the screen is shrunk to 90 % of its height, keeping its shape.
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
        int areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
        glfwGetMonitorWorkarea(monitor, &areaX, &areaY, &areaWidth, &areaHeight);
        if (areaHeight > 0 && height > areaHeight && options.screenshotPath.empty()) {
            width = width * areaHeight * 9 / 10 / height;
            height = areaHeight * 9 / 10;
        }
    }
    GLFWwindow* window = glfwCreateWindow(width, height, options.title.c_str(), nullptr, nullptr);
    if (!window) {
        std::fprintf(stderr, "cannot open a window with OpenGL ES 2\n");
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(options.fixedStep ? 0 : 1);

    WindowState state;
    state.world = &world;
    state.window = window;
    state.options = &options;
    glfwSetWindowUserPointer(window, &state);
    glfwSetCursorPosCallback(window, OnCursor);
    glfwSetMouseButtonCallback(window, OnMouseButton);
    glfwSetCharCallback(window, OnCharacter);
    glfwSetKeyCallback(window, OnKey);
    if (options.onPause) world.PauseChanged.Subscribe(options.onPause, "desktop pause");

    const std::string& assets = options.assetDirectory;
    int result = 0;
    {
        FontFace display, small;
        std::string error;
        if (!display.Load(assets + "/fonts/Dosis-ExtraBold.otf", {std::begin(displayBakeSizes), std::end(displayBakeSizes)}, error) ||
            !small.Load(assets + "/fonts/Dosis-SemiBold.otf", {std::begin(smallBakeSizes), std::end(smallBakeSizes)}, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            result = 1;
        }
        Gles2Renderer renderer;
        if (result == 0 && !renderer.Ready()) {
            std::fprintf(stderr, "%s\n", renderer.Error().c_str());
            result = 1;
        }
        if (result == 0) {
            renderer.UploadFont(display);
            renderer.UploadFont(small);
            if (options.sound) {
                std::string audioError;
                if (auto audio = OpenAlAudioOutput::Open(assets + "/sounds", world.GetLog(), audioError)) {
                    for (const auto& [group, parameter] : options.groupPitch) audio->BindGroupPitch(group, parameter);
                    world.SetAudioOutput(std::move(audio));
                } else {
                    world.GetLog().Info("Playing without sound: " + audioError);
                }
            }
            ArtCatalog catalog(ArtIndex(assets + "/art", assets + "/animation", assets + "/interface_slices.json"),
                               renderer.Textures());
            InterfaceMotions motions;
            std::vector<Flipbook> flipbooks;
            if (std::string motionError; !LoadPresentation(assets + "/animation/interface_motion.json", motions, flipbooks, motionError))
                world.GetLog().Error("Interface motions not loaded: " + motionError);
            for (InterfaceInput* input : world.FindAll<InterfaceInput>()) input->motions = &motions;
            SceneDrawer drawer(catalog, {&display, &small, 40}, &motions, std::move(flipbooks));
            auto frame = std::make_unique<FrameDrawing>();
            double last = glfwGetTime();
            for (long count = 0; options.frames < 0 || count < options.frames; ++count) {
                glfwPollEvents();
                if (glfwWindowShouldClose(window) || world.IsQuitRequested()) break;
                int framebufferWidth = 0, framebufferHeight = 0;
                glfwGetFramebufferSize(window, &framebufferWidth, &framebufferHeight);
                state.viewport = PortraitViewport(framebufferWidth, framebufferHeight);
                if (!options.recordedFrames &&
                    (state.viewport.width != world.ScreenWidth() || state.viewport.height != world.ScreenHeight()))
                    world.SetScreenSize(state.viewport.width, state.viewport.height);
                const float toScreen = InterfaceScale(world);
                const ScreenRect safe = SafeArea(world);
                for (const auto& press : options.presses)
                    if (press.frame == count)
                        world.Input().QueuePress(safe.x + press.x * toScreen, safe.y + press.y * toScreen);
                const double now = glfwGetTime();
                if (state.pressFocused) {
                    state.pressFocused = false;
                    // Where the pointer is on the game's screen: the button there is the focused one.
                    float pointerX = -1, pointerY = -1;
                    ToGame(state, state.cursorX, state.cursorY, pointerX, pointerY);
                    for (InterfaceInput* input : world.FindAll<InterfaceInput>()) input->PressFocusedButton(pointerX, pointerY);
                }
                if (options.recordedFrames) {
                    const std::optional<std::int64_t> ticks = options.recordedFrames();
                    if (!ticks) break;
                    world.RunFrameTicks(*ticks);
                } else if (options.fixedStep) {
                    for (int step = 0; step < options.stepsPerFrame; ++step) world.RunFrame(fixedFrameSeconds);
                } else {
                    world.RunFrame(now - last);
                }
                last = now;
                drawer.Build(world, *frame);
                // The letterbox bars, then the game.
                glViewport(0, 0, framebufferWidth, framebufferHeight);
                glClearColor(0.02f, 0.05f, 0.09f, 1);
                glClear(GL_COLOR_BUFFER_BIT);
                renderer.Draw(*frame, state.viewport.x, state.viewport.y, state.viewport.width, state.viewport.height);
                const bool lastFrame = options.frames >= 0 && count + 1 == options.frames;
                if (lastFrame && !options.screenshotPath.empty()) {
                    if (!WriteScreenshot(options.screenshotPath, state.viewport)) {
                        std::fprintf(stderr, "cannot write %s\n", options.screenshotPath.c_str());
                        result = 1;
                    }
                }
                if (options.captures) {
                    while (std::optional<std::string> name = options.captures->Take()) {
                        if (options.captureDirectory.empty()) continue;
                        const std::string path = options.captureDirectory + "/" + *name + ".png";
                        if (!WriteScreenshot(path, state.viewport)) {
                            std::fprintf(stderr, "cannot write %s\n", path.c_str());
                            result = 1;
                        }
                    }
                }
                glfwSwapBuffers(window);
            }
            for (InterfaceInput* input : world.FindAll<InterfaceInput>()) input->motions = nullptr;
        }
    }
    glfwDestroyWindow(window);
    glfwTerminate();
    return result;
}

}  // namespace engine::platform
