#include "engine/platform/web/web_app.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/routine.h"
#include "engine/core/routine_runner.h"
#include "engine/core/world.h"
#include "engine/platform/gles2/gles2_renderer.h"
#include "engine/platform/presentation/presentation.h"
#include "engine/platform/web/page_name_field.h"
#include "engine/platform/web/page_sound_maker.h"
#include "engine/platform/web/web_audio_output.h"
#include "engine/platform/web/web_pictures.h"
#include "engine/storage/atomic_file.h"
#include "engine/ui/interface_input.h"
#include "engine/ui/interface_order.h"

// Page-side helpers. Strings handed back to C++ are malloc'ed UTF-8, freed by the caller. What
// the page and its tests set or read (window.chompstop, Module's callbacks) is named in quotes:
// the optimiser renames every other property.
// clang-format off
EM_JS(char*, chompstop_query_value, (const char* key), {
    var value = new URLSearchParams(window.location.search).get(UTF8ToString(key));
    if (value === null) return 0;
    var length = lengthBytesUTF8(value) + 1;
    var text = _malloc(length);
    stringToUTF8(value, text, length);
    return text;
});

EM_JS(char*, chompstop_page_origin, (), {
    var value = window.location.origin;
    var length = lengthBytesUTF8(value) + 1;
    var text = _malloc(length);
    stringToUTF8(value, text, length);
    return text;
});

// The page's safe-area insets in CSS pixels into four doubles: left, top, right, bottom (page.js
// reads them from the CSS env(safe-area-inset-*) values).
EM_JS(void, chompstop_safe_insets, (double* insets), {
    var status = window["chompstop"];
    var read = status && status["safeAreaInsets"] ? status["safeAreaInsets"]() : null;
    for (var side = 0; side < 4; ++side) HEAPF64[(insets >> 3) + side] = read ? (+read[side] || 0) : 0;
});

// Two 32-bit halves of a seed from the browser's cryptographic source.
EM_JS(unsigned, chompstop_entropy_word, (), {
    var word = new Uint32Array(1);
    crypto.getRandomValues(word);
    return word[0];
});

EM_JS(void, chompstop_show_message, (const char* text), {
    var loading = document.getElementById("loading");
    if (loading) loading.remove();
    var box = document.getElementById("message");
    if (box) { box.textContent = UTF8ToString(text); box.hidden = false; }
});

// The game's fonts for the page's own text (the name input, the turn-your-phone notice).
EM_JS(void, chompstop_load_page_fonts, (const char* display, const char* displayFamily, const char* text, const char* textFamily), {
    Module["chompstopPageFonts"](UTF8ToString(display), UTF8ToString(displayFamily), UTF8ToString(text), UTF8ToString(textFamily));
});

// Whether the page shows its turn-your-phone notice now (web/page.js; it calls
// chompstop_page_turned when that changes).
EM_JS(int, chompstop_page_is_turned, (), {
    return window["chompstop"] && window["chompstop"]["turned"] ? 1 : 0;
});

// For the page and its tests: whether the game is paused (hidden page, phone sideways).
EM_JS(void, chompstop_tell_paused, (int paused), {
    if (window["chompstop"]) window["chompstop"]["paused"] = paused !== 0;
});

// For the page's tests: whether the game itself is paused (its resume screen up, in a round).
EM_JS(void, chompstop_tell_game_paused, (int paused), {
    if (window["chompstop"]) window["chompstop"]["gamePaused"] = paused !== 0;
});

EM_JS(void, chompstop_sync_storage, (int onlyIfWritten), {
    if (Module["chompstopSyncStorage"]) Module["chompstopSyncStorage"](onlyIfWritten);
});

EM_JS(void, chompstop_capture_frame, (const char* name), {
    if (Module["onCapture"]) Module["onCapture"](UTF8ToString(name));
});

EM_JS(void, chompstop_first_frame_drawn, (), {
    if (Module["onFirstFrame"]) Module["onFirstFrame"]();
});

// For the benchmark and the tests, after the first frame: the longest wait for a frame so far
// (from the end of one drawn frame to the end of the next: what players see, the browser's own
// drawing included) and the longest time the game's own frame step held the page.
EM_JS(void, chompstop_longest_frame, (double milliseconds, int frame), {
    var status = window["chompstop"];
    if (status) { status["longestFrameMs"] = milliseconds; status["longestFrameNumber"] = frame; }
});
EM_JS(void, chompstop_longest_frame_work, (double milliseconds, int frame), {
    var status = window["chompstop"];
    if (status) { status["longestFrameWorkMs"] = milliseconds; status["longestFrameWorkNumber"] = frame; }
});

// Every press taken from the page's events, counted where the tests read it.
EM_JS(void, chompstop_press_taken, (), {
    var status = window["chompstop"];
    if (status) status["presses"] = (status["presses"] || 0) + 1;
});

// Whether the keyboard is the page's (its name input, or any other field) rather than the game's.
EM_JS(int, chompstop_page_has_keyboard, (), {
    var active = document.activeElement;
    return active && (active.tagName === "INPUT" || active.tagName === "TEXTAREA") ? 1 : 0;
});

// The next task of the page's start-up at once: a message to the page itself, which the browser
// takes after painting and input, where a zero timer would wait 4 ms once a few are nested.
EM_JS(void, chompstop_next_task, (), {
    var turns = Module["chompstopTurns"];
    if (!turns) {
        turns = Module["chompstopTurns"] = new MessageChannel();
        turns.port1.onmessage = function() { Module["_chompstop_page_task"](); };
    }
    turns.port2.postMessage(0);
});

EM_JS(void, chompstop_loading_done, (), {
    var loading = document.getElementById("loading");
    if (loading) loading.remove();
});
// clang-format on

namespace engine::platform {

namespace {

constexpr const char* canvasTarget = "#canvas";

std::string TakeText(char* text) {
    if (!text) return {};
    std::string copy = text;
    std::free(text);
    return copy;
}

// The canvas's side of the presentation. Pointer events come in CSS pixels of the canvas; its
// drawing buffer is sized to its size on the page times the device-pixel ratio as it is measured.
class WebBackend final : public PlatformBackend {
public:
    // The art as SVG files the browser draws (web_pictures.h).
    std::unique_ptr<Renderer> MakeRenderer(RendererSetup setup, std::string& error) override {
        const ArtCatalog::PictureSource pictures = BrowserPictures();
        return Gles2Renderer::Make(std::move(setup), &pictures, error);
    }

    SurfaceMetrics MeasureSurface() override {
        double cssWidth = 0, cssHeight = 0;
        emscripten_get_element_css_size(canvasTarget, &cssWidth, &cssHeight);
        if (cssWidth <= 0 || cssHeight <= 0) return last_;
        const double ratio = emscripten_get_device_pixel_ratio();
        const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
        const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
        if (!sized_ || width != last_.framebufferWidth || height != last_.framebufferHeight) {
            emscripten_set_canvas_element_size(canvasTarget, width, height);
            sized_ = true;
        }
        // The canvas fills the whole page, under notches and rounded corners too: the water
        // reaches the edges, and the interface keeps its controls inside the insets.
        double insets[4] = {0, 0, 0, 0};
        chompstop_safe_insets(insets);
        auto inset = [&insets, ratio](int side) { return static_cast<int>(std::lround(insets[side] * ratio)); };
        last_ = {width, height, cssWidth, cssHeight, {inset(0), inset(1), inset(2), inset(3)}};
        return last_;
    }

    // The display's own time for the frame being drawn, the timestamp the browser hands every
    // animation frame callback: a callback that runs late still carries its frame's time, where
    // the clock read in it would put two late frames a moment apart. The page's clock only
    // before the first animation frame.
    double Seconds() override { return frameMilliseconds > 0 ? frameMilliseconds / 1000.0 : emscripten_get_now() / 1000.0; }
    double frameMilliseconds = 0;

    bool KeepFrame(const std::string& name, Renderer&, const Viewport&) override {
        chompstop_capture_frame(name.c_str());
        return true;
    }

    std::unique_ptr<AudioOutput> OpenAudio(const std::string& soundDirectory, GroupPitch pitch, Log& log,
                                           std::string& error) override {
        return WebAudioOutput::Open(soundDirectory, std::move(pitch), log, error);
    }

private:
    SurfaceMetrics last_;
    bool sized_ = false;
};

struct WebState {
    World* world = nullptr;
    WebOptions options;
    WebBackend backend;
    std::unique_ptr<Presentation> presentation;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    long primaryTouch = -1;
    bool hidden = false;
    // A phone held sideways: the page covers the game with its turn-your-phone notice.
    bool turned = false;
    // The page holds the game (no frames at all) while it is hidden or turned.
    bool held = false;
    // The WebGL context is gone (a phone reclaims it from pages in the background) until the
    // browser restores it; the world holds still meanwhile.
    bool contextLost = false;
    // The player has touched, clicked or typed: browsers let sound start from then on.
    bool gestured = false;
    // When the last frame was drawn (milliseconds), 0 after a pause; and the longest wait so far.
    double lastDrawnMilliseconds = 0;
    double longestFrameMilliseconds = 0;
    double longestFrameWorkMilliseconds = 0;
    long frames = 0;
    std::unique_ptr<PageNameField> nameField;

    // The start-up and what follows the first frame (StartUp below), on the page's own turns:
    // tasks of their own until the animation frames begin, then one turn after each frame.
    RoutineRunner routines;
    bool animationFrames = false;
    // The first frame is on the screen: from then on every animation frame steps the world.
    bool playing = false;
    // Making the sounds, until every clip is in (the spare glyphs wait for it).
    std::unique_ptr<PageSoundMaker> soundMaker;
};
WebState* state = nullptr;

// A press; the primary pointer (the mouse, the first finger) also moves there.
void Press(double cssX, double cssY, bool primary) {
    if (state->presentation->Press(cssX, cssY, primary ? PointerRole::Primary : PointerRole::Other)) chompstop_press_taken();
}

void Move(double cssX, double cssY) { state->presentation->MovePointer(cssX, cssY); }

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void*) {
    for (int index = 0; index < event->numTouches; ++index) {
        const EmscriptenTouchPoint& touch = event->touches[index];
        if (!touch.isChanged) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            // Every new finger presses, one resting or not; the first down is the primary pointer.
            const bool primary = state->primaryTouch < 0;
            if (primary) state->primaryTouch = touch.identifier;
            Press(touch.targetX, touch.targetY, primary);
        } else if (touch.identifier == state->primaryTouch) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                Move(touch.targetX, touch.targetY);
            } else {
                state->primaryTouch = -1;
            }
        }
    }
    if (type == EMSCRIPTEN_EVENT_TOUCHEND) {
        state->gestured = true;
        WebAudioOutput::Resume();
        PageNameField::FocusInGesture();
    }
    // Taken: no scrolling, zooming or magnifier, and no emulated mouse events after the touch.
    return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void*) {
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && event->button == 0) {
        Press(event->targetX, event->targetY, true);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        Move(event->targetX, event->targetY);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
        state->gestured = true;
        WebAudioOutput::Resume();
    }
    return EM_FALSE;
}

// The page holds the game while it is hidden or while it asks the player to turn the phone
// upright, and goes on with one ordinary step when neither holds any more.
void UpdateHold() {
    const bool held = state->hidden || state->turned;
    if (held == state->held) return;
    state->held = held;
    chompstop_tell_paused(held);
    // A round hidden or turned away comes back on its resume screen, not straight into play.
    if (held) state->world->PauseFromOutside();
    // The animation frames go on while held (a hidden page gets none anyway) and do nothing.
    if (held) {
        state->lastDrawnMilliseconds = 0;
    } else {
        // Back: one ordinary step, whatever the time away.
        state->presentation->Steps().Restart();
    }
}

void PauseChanged(bool paused) { chompstop_tell_game_paused(paused); }

// The browser's names (KeyboardEvent.key) for the keys the game answers to; what they do is the
// shared key map's.
Key KeyOf(std::string_view key) {
    if (key == "p" || key == "P") return Key::P;
    if (key == "Escape") return Key::Escape;
    if (key == "m" || key == "M") return Key::M;
    if (key == " ") return Key::Space;
    if (key == "Enter") return Key::Enter;
    if (key == "Tab") return Key::Tab;
    if (key == "ArrowUp") return Key::Up;
    if (key == "ArrowDown") return Key::Down;
    if (key == "ArrowLeft") return Key::Left;
    if (key == "ArrowRight") return Key::Right;
    return Key::Other;
}

// The keys go through the key map, but not while the page's own input has the keyboard. Taken
// keys do nothing of the page's own (Space does not scroll the page, Tab does not leave the
// game's canvas).
EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* event, void*) {
    // A key is a gesture that may start sound, as a touch or a click is.
    state->gestured = true;
    WebAudioOutput::Resume();
    if (event->ctrlKey || event->altKey || event->metaKey || chompstop_page_has_keyboard()) return EM_FALSE;
    return state->presentation->PressKey(KeyOf(event->key), event->shiftKey, event->repeat) ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    state->hidden = event->hidden;
    UpdateHold();
    if (event->hidden) {
        WebAudioOutput::Suspend();
    } else {
        WebAudioOutput::Resume();
    }
    return EM_FALSE;
}

void Step() {
    World& world = *state->world;
    state->nameField->TakeTyping(world.FindFirst<InterfaceInput>());
    state->presentation->Step();
    state->nameField->Follow(world.FindFirst<InterfaceInput>());
}

// Draws the frame built last, and keeps the figures of the page's pace.
void Show() {
    Presentation& presentation = *state->presentation;
    presentation.Render();
    presentation.KeepCaptures();
    // Files the frame wrote go to IndexedDB now.
    chompstop_sync_storage(1);

    ++state->frames;
    // How long the screen waited for this frame since the last one drawn: the pace players feel.
    const double drawn = emscripten_get_now();
    const double waited = drawn - state->lastDrawnMilliseconds;
    if (state->frames >= 2 && state->lastDrawnMilliseconds > 0 && waited > state->longestFrameMilliseconds) {
        state->longestFrameMilliseconds = waited;
        chompstop_longest_frame(state->longestFrameMilliseconds, static_cast<int>(state->frames));
    }
    state->lastDrawnMilliseconds = drawn;
}

// One animation frame: the world's step and its drawing once the game is on the screen, then
// whatever the start-up has left for this frame.
void FrameStep() {
    if (state->held || state->contextLost) {
        state->lastDrawnMilliseconds = 0;
        return;
    }
    if (state->playing) {
        Presentation& presentation = *state->presentation;
        presentation.FitSurface();
        Step();
        presentation.Build();
        Show();
    }
    state->routines.Turn(emscripten_get_now() / 1000.0);
}

// One animation frame, at the display's time for it; the loop never ends.
EM_BOOL FrameAt(double milliseconds, void*) {
    state->backend.frameMilliseconds = milliseconds;
    const double start = emscripten_get_now();
    const bool measured = state->frames >= 1;
    FrameStep();
    const double work = emscripten_get_now() - start;
    if (measured && work > state->longestFrameWorkMilliseconds) {
        state->longestFrameWorkMilliseconds = work;
        chompstop_longest_frame_work(work, static_cast<int>(state->frames));
    }
    return EM_TRUE;
}

// Until the animation frames begin, each turn of the start-up is a task of the page's own: the
// browser paints the loading screen and takes input between them. A routine that waits for the
// next frame gets the next task at once, one that waits for a time gets a timer.
void PageTask() {
    state->routines.Turn(emscripten_get_now() / 1000.0);
    if (state->animationFrames) return;
    const std::optional<double> next = state->routines.SecondsToNextTurn();
    if (!next) return;
    if (*next <= 0) {
        chompstop_next_task();
    } else {
        emscripten_async_call([](void*) { PageTask(); }, nullptr, static_cast<int>(std::ceil(*next * 1000)));
    }
}

bool Fail(const std::string& message) {
    // The start's lines held for the first frame, which will not come, go out first.
    if (state && state->world) state->world->GetLog().ReleaseEcho();
    std::fprintf(stderr, "%s\n", message.c_str());
    chompstop_show_message(message.c_str());
    return false;
}

// Everything that lives in the WebGL context: the renderer's shaders and buffers, the pictures'
// textures (the catalog asks the browser to draw each again as it is first used) and the fonts'.
bool MakeGraphics() {
    if (std::string error; !state->presentation->MakeGraphics(error)) return Fail(error);
    return true;
}

EM_BOOL OnContextLost(int, const void*, void*);
EM_BOOL OnContextRestored(int, const void*, void*);

// The page's events go to the game once it can draw what they do.
void ListenToThePage() {
    emscripten_set_touchstart_callback(canvasTarget, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(canvasTarget, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(canvasTarget, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(canvasTarget, nullptr, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(canvasTarget, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(canvasTarget, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnMouse);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibility);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_webglcontextlost_callback(canvasTarget, nullptr, EM_TRUE, OnContextLost);
    emscripten_set_webglcontextrestored_callback(canvasTarget, nullptr, EM_TRUE, OnContextRestored);
    state->world->PauseChanged.Subscribe(PauseChanged, "web page pause");
    state->turned = chompstop_page_is_turned() != 0;
    UpdateHold();
}

// The sound: the page's sound maker (a worker) makes the clips and they are written as they
// come; the audio output opens after the player's first gesture, since browsers keep sound off
// until then anyway and making the Web Audio context holds up the page for longer than a frame
// lasts (over 100 ms on a busy machine).
Routine MakeSound() {
    WebState& page = *state;
    // Not in the first frame's own task, which uploads its pictures.
    co_await WaitFrame{};
    std::string error;
    page.soundMaker = PageSoundMaker::Start(page.options.soundDirectory, error);
    for (;;) {
        const PageSoundMaker::Progress progress = page.soundMaker ? page.soundMaker->Take(error) : PageSoundMaker::Progress::Failed;
        if (progress == PageSoundMaker::Progress::Failed) {
            page.world->GetLog().Info("Playing without sound: " + error);
            page.soundMaker.reset();
            co_return;
        }
        if (progress == PageSoundMaker::Progress::Done) break;
        co_await WaitFrame{};
    }
    page.soundMaker.reset();
    while (!page.gestured) co_await WaitFrame{};
    page.presentation->OpenAudio(page.options.soundDirectory);
}

// Every other picture, loaded ahead so that none is missing when it first shows: one a frame,
// since asking for one reads its size from its file and makes its texture, and the browser's side
// of a texture upload (the copy and its mipmaps) holds up the next frame. Four a frame made
// waits of 70 to 110 ms between frames here; one a frame keeps them near 20 ms, and the 110
// pictures are in within two seconds. The art's folders are listed one a frame as well.
Routine LoadPicturesAhead() {
    WebState& page = *state;
    // Not in the frame that starts the sound maker.
    co_await WaitFrame{};
    const std::string art = page.options.presentation.assetDirectory + "/art";
    std::vector<std::string> folders{""};
    for (std::size_t next = 0; next < folders.size(); ++next) {
        co_await WaitFrame{};
        PictureFolder listed = ListPictureFolder(art, folders[next]);
        folders.insert(folders.end(), listed.folders.begin(), listed.folders.end());
        for (const std::string& name : listed.pictures) {
            co_await WaitFrame{};
            if (SpriteCatalog* catalog = page.presentation->Catalog()) LoadPictureAhead(*catalog, name);
        }
    }
}

// The colour-fringe pass and the spare font sizes, which nothing on the menu draws.
Routine PrepareTheRest() {
    WebState& page = *state;
    Presentation& presentation = *page.presentation;
    // The pass is only ever drawn in a round, seconds after the page starts at the soonest. Its
    // shaders are set going once the menu's first frames are past: linking them holds up the GPU
    // side of a software renderer by about 10 ms. Where the browser can say whether a link is
    // done without waiting for it, a round that starts before the question below draws its first
    // fringes a few frames late rather than holding its first frame up; elsewhere it makes the
    // pass there and then.
    co_await WaitSeconds{0.7};
    presentation.StartEffects(emscripten_webgl_enable_extension(page.context, "KHR_parallel_shader_compile") == EM_TRUE);
    // The font sizes no text has picked yet, a run of glyphs a frame, once the sounds are made:
    // the sound maker no longer shares the phone's cores with them.
    while (page.soundMaker) co_await WaitFrame{};
    while (presentation.BakeSpareFont()) co_await WaitFrame{};
    // Their textures once the pictures are in, one every eighth frame: each is a large texture
    // that holds up the frame that uploads it.
    while (page.routines.IsRunning("pictures ahead")) co_await WaitFrame{};
    while (presentation.UploadOneSpareFont())
        for (int frame = 0; frame < 8; ++frame) co_await WaitFrame{};
    // Whether the fringes' shaders linked, asked last: the question waits for every upload before
    // it on the GPU side (49 ms on two busy cores when it was asked half a second in).
    presentation.PrepareEffects();
}

// The game's set-up that waited for the first frame, a step a frame.
Routine FinishTheGamesSetUp() {
    for (const std::function<bool()>& step : state->options.afterFirstFrame) {
        co_await WaitFrame{};
        while (step()) co_await WaitFrame{};
    }
}

// The page's start, in the order the work happens. The first frame needs the menu's pictures,
// the two font sizes it draws and the world's first step; nothing else comes before it, and
// what does is cut into tasks of its own, so that the browser paints and takes input between
// them rather than after one long one.
Routine StartUp() {
    WebState& page = *state;
    Presentation& presentation = *page.presentation;
    const std::string& assets = page.options.presentation.assetDirectory;

    // The fonts' files opened (no size baked yet) and the interface motions read, in a task of
    // their own after main's (30 ms and more at 4x CPU): a font that cannot be read ends the
    // start here, with the message on the page.
    co_await WaitFrame{};
    if (std::string error; !presentation.Prepare(error)) {
        Fail(error);
        co_return;
    }
    chompstop_load_page_fonts(PresentationFonts::DisplayPath(assets).c_str(), page.options.displayFontFamily.c_str(),
                              PresentationFonts::TextPath(assets).c_str(), page.options.textFontFamily.c_str());

    // The game's set-up that the world's first step needs (its scenes, the menu's layout and
    // scene), a task each, then that step in a task of its own.
    for (const std::function<void()>& step : page.options.beforeFirstStep) {
        co_await WaitFrame{};
        step();
    }
    co_await WaitFrame{};
    Step();

    // Which pictures and font sizes the first frame draws: building it once, against a catalog
    // that only notes names, sets the browser drawing those pictures into bitmaps and marks the
    // sizes without baking them.
    co_await WaitFrame{};
    presentation.Fonts().HoldBakes(true);
    DrawPicturesEarly(*page.world, assets + "/art", presentation.Fonts().Fonts(), &presentation.Motions(), presentation.Flipbooks());
    presentation.Fonts().HoldBakes(false);

    // Those sizes baked, a few milliseconds of glyphs a task, while the browser draws the pictures.
    constexpr double bakeMillisecondsPerTask = 8;
    for (bool baking = true; baking;) {
        co_await WaitFrame{};
        const double until = emscripten_get_now() + bakeMillisecondsPerTask;
        while ((baking = presentation.Fonts().BakeWanted()) && emscripten_get_now() < until) {
        }
    }

    // The WebGL context once the pictures are drawn: a page's first context waits for the
    // browser's GPU side to start whatever the page does meanwhile, and asking for it before the
    // pictures were drawn made the first frame later (the pictures then took 400 ms after it).
    // The bitmaps are the browser's work, not this page's, so the wait is a timer's.
    while (EarlyPicturesPending()) co_await WaitSeconds{0.002};
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.majorVersion = 1;
    attributes.enableExtensionsByDefault = EM_FALSE;
    page.context = emscripten_webgl_create_context(canvasTarget, &attributes);
    if (page.context <= 0) {
        Fail("This browser cannot show the game: WebGL is not available.");
        co_return;
    }
    emscripten_webgl_make_context_current(page.context);
    // The renderer and the textures in the next task: on a slow phone the context alone takes a
    // task's worth (30 ms and more at 4× CPU, with the collection of garbage it sets off).
    co_await WaitFrame{};
    presentation.FitSurface();
    if (!MakeGraphics()) co_return;
    presentation.UploadFontsWhenPicked();
    ListenToThePage();

    // From here on the turns are the browser's animation frames, which only begin once its GPU
    // side is up; the page keeps the runtime alive.
    page.animationFrames = true;
    emscripten_request_animation_frame_loop(FrameAt, nullptr);

    // The first frame shows once the pictures it draws are in their textures (the menu, not a
    // half-drawn one); until then the world waits after its first step.
    for (;;) {
        co_await WaitFrame{};
        presentation.FitSurface();
        presentation.Build();
        if (!PicturesPending()) break;
    }
    presentation.Steps().CountFrom(page.backend.Seconds());
    Show();
    chompstop_loading_done();
    chompstop_first_frame_drawn();
    page.playing = true;

    // The rest after it, a little a frame, the sound first.
    if (page.options.presentation.sound) page.routines.Start("sound", MakeSound());
    page.routines.Start("the game's set-up", FinishTheGamesSetUp());
    page.routines.Start("pictures ahead", LoadPicturesAhead());
    page.routines.Start("the rest", PrepareTheRest());
}

// The lost context took every texture and buffer with it; what refers to them goes (its GL calls
// do nothing on a lost context) and the fonts are uploaded again as text picks them.
void DropGraphics() { state->presentation->DropGraphics(); }

// The round holds still from the loss to the restore; the browser restores the context only
// because the loss's default is prevented.
EM_BOOL OnContextLost(int, const void*, void*) {
    if (!state->contextLost) {
        state->contextLost = true;
        state->world->GetLog().Info("The WebGL context was lost; waiting for it to come back");
        // The player saw nothing meanwhile: the round waits on its resume screen.
        state->world->PauseFromOutside();
        DropGraphics();
    }
    return EM_TRUE;
}

EM_BOOL OnContextRestored(int, const void*, void*) {
    if (!state->contextLost) return EM_TRUE;
    emscripten_webgl_make_context_current(state->context);
    if (!MakeGraphics()) return EM_TRUE;
    state->presentation->PrepareEffects();
    state->contextLost = false;
    state->presentation->Steps().Restart();
    state->world->Input().DropQueued();
    // Once the game runs, the other pictures and the spare font sizes follow again, as after the
    // first frame; a start not that far yet goes on by itself.
    if (state->playing) {
        state->routines.Start("pictures ahead", LoadPicturesAhead());
        state->routines.Start("the rest", PrepareTheRest());
    }
    state->world->GetLog().Info("The WebGL context is back; every texture is uploaded again");
    return EM_TRUE;
}

// The page tells the game when its turn-your-phone notice comes and goes (web/page.js).
void PageTurned(bool turned) {
    if (!state) return;
    state->turned = turned;
    UpdateHold();
}

}  // namespace

}  // namespace engine::platform

extern "C" EMSCRIPTEN_KEEPALIVE void chompstop_page_turned(int turned) { engine::platform::PageTurned(turned != 0); }

// The page's next task for the start-up (chompstop_next_task).
extern "C" EMSCRIPTEN_KEEPALIVE void chompstop_page_task() { engine::platform::PageTask(); }

namespace engine::platform {

// Only the presentation over the world is made while main runs; the rest is the start-up
// routine's, in tasks of its own.
int RunWeb(World& world, const WebOptions& options) {
    state = new WebState;
    state->world = &world;
    state->options = options;
    state->options.presentation.fontsAsPicked = true;
    state->options.presentation.effectsAfterFirstFrame = true;
    state->presentation = std::make_unique<Presentation>(world, state->backend, state->options.presentation);
    state->nameField = std::make_unique<PageNameField>(*state->presentation, options.displayFontFamily, options.textFontFamily);
    state->presentation->FitSurface();
    state->routines.Start("start-up", StartUp());
    chompstop_next_task();
    return 0;
}

std::string PageQueryValue(const std::string& key) { return TakeText(chompstop_query_value(key.c_str())); }

std::string PageOrigin() { return TakeText(chompstop_page_origin()); }

std::uint64_t PageEntropy() {
    const std::uint64_t high = chompstop_entropy_word();
    return (high << 32) | chompstop_entropy_word();
}

void SyncStorage() { chompstop_sync_storage(0); }

}  // namespace engine::platform

// For the page's own tests: the clock in seconds of the world on the screen (a watched round's
// while one is watched), which stands still while it is paused.
extern "C" EMSCRIPTEN_KEEPALIVE double chompstop_game_time() {
    return engine::platform::state ? engine::platform::state->presentation->OnScreen().Time() : 0;
}

// For the page's own tests, which press controls by name whatever the screen's shape: where the
// active interface element of that name is drawn, as "left,top,width,height" in CSS pixels of the
// canvas (top-left origin); a control (button or field) is preferred to a plain element of the same
// name. Empty when there is none. Only reads the world on the screen.
extern "C" EMSCRIPTEN_KEEPALIVE const char* chompstop_element_box(const char* name) {
    static std::string answer;
    answer.clear();
    if (!engine::platform::state || !name) return answer.c_str();
    engine::platform::WebState& page = *engine::platform::state;
    engine::InterfaceOrder order;
    order.Collect(page.presentation->OnScreen(), &page.presentation->Motions());
    const engine::InterfaceElement* found = nullptr;
    for (const engine::InterfaceElement& element : order.Elements()) {
        if (element.object->Name() != name || element.opacity <= 0) continue;
        const bool control = element.button || element.inputField;
        if (!found || (control && !found->button && !found->inputField)) found = &element;
    }
    if (!found) return answer.c_str();
    const engine::ScreenRect rect = found->clip ? found->rect.Intersection(*found->clip) : found->rect;
    const engine::platform::SurfaceMetrics& surface = page.presentation->Surface();
    const engine::platform::Viewport& area = page.presentation->GetViewport();
    const double toCss = surface.pointerWidth / std::max(surface.framebufferWidth, 1);
    char text[128];
    std::snprintf(text, sizeof text, "%.1f,%.1f,%.1f,%.1f", (area.x + rect.x) * toCss,
                  surface.pointerHeight - (area.y + rect.y + rect.height) * toCss, rect.width * toCss, rect.height * toCss);
    answer = text;
    return answer.c_str();
}
