#include "engine/platform/web/web_app.h"

#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/world.h"
#include "engine/platform/desktop/openal_audio_output.h"
#include "engine/platform/gles2/art_catalog.h"
#include "engine/platform/gles2/gles2_renderer.h"
#include "engine/platform/render/scene_drawer.h"
#include "engine/platform/web/web_pictures.h"
#include "engine/platform/web/web_sounds.h"
#include "engine/storage/atomic_file.h"
#include "engine/ui/interface_input.h"
#include "engine/ui/interface_order.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_input_field.h"

// Page-side helpers. Strings handed back to C++ are malloc'ed UTF-8, freed by the caller.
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

// The audio library’s contexts: resumed whenever they are not running. Called from touchend and
// mouse handlers (gestures that browsers accept for starting sound) and when the page shows.
EM_JS(void, chompstop_resume_audio, (), {
    if (typeof AL === "undefined" || !AL.contexts) return;
    for (var id in AL.contexts) {
        var context = AL.contexts[id];
        if (context && context.audioCtx && context.audioCtx.state !== "running")
            context.audioCtx.resume().catch(function() {});
    }
});

// The page's safe-area insets in CSS pixels into four doubles: left, top, right, bottom (page.js
// reads them from the CSS env(safe-area-inset-*) values).
EM_JS(void, chompstop_safe_insets, (double* insets), {
    var read = window.chompstop && window.chompstop.safeAreaInsets ? window.chompstop.safeAreaInsets() : null;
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
EM_JS(void, chompstop_load_page_fonts, (const char* display, const char* text), {
    Module.chompstopPageFonts(UTF8ToString(display), UTF8ToString(text));
});

// The name field: a real input over the game’s field, so that phones raise their keyboard. It
// is clear, over the field's frame, which the game goes on drawing; its text is set as the game
// sets the field's. Lengths are CSS pixels of the page; `align` is 0 left, 1 centre, 2 right.
EM_JS(void, chompstop_name_place, (double left, double top, double width, double height, double inset,
                                   double fontSize, double lineHeight, int display, const char* color,
                                   const char* placeholderColor, int align), {
    var input = Module.chompstopNameInput();
    var style = input.style;
    style.left = left + "px";
    style.top = top + "px";
    style.width = width + "px";
    style.height = height + "px";
    style.paddingLeft = style.paddingRight = inset + "px";
    style.fontSize = fontSize + "px";
    style.lineHeight = lineHeight + "px";
    style.fontFamily = (display ? "'Chomp Stop Display'" : "'Chomp Stop Text'") + ", sans-serif";
    style.color = style.caretColor = UTF8ToString(color);
    style.setProperty("--placeholder-color", UTF8ToString(placeholderColor));
    style.textAlign = ["left", "center", "right"][align] || "left";
    Module.chompstopNameKeepInView();
});

// The input takes no more than the field keeps, so that what shows is what is stored.
EM_JS(void, chompstop_name_limit, (int limit), {
    var input = Module.chompstopNameInput();
    if (limit > 0) input.maxLength = limit; else input.removeAttribute("maxlength");
});

EM_JS(void, chompstop_name_show, (const char* text, const char* placeholder), {
    var input = Module.chompstopNameInput();
    input.value = UTF8ToString(text);
    input.placeholder = UTF8ToString(placeholder);
    input.hidden = false;
    input.dataset.finished = "";
    input.focus();
    Module.chompstopNameKeepInView();
});

EM_JS(void, chompstop_name_hide, (), {
    var input = Module.chompstopNameInput();
    input.hidden = true;
    if (document.activeElement === input) input.blur();
    Module.chompstopNameKeepInView();
});

// Called from touchend: a focus inside the gesture is what makes iOS raise the keyboard.
EM_JS(void, chompstop_name_focus_in_gesture, (), {
    var input = Module.chompstopNameInput();
    if (!input.hidden && document.activeElement !== input) input.focus();
});

// The input’s text, or 0 when it has not changed since the last call.
EM_JS(char*, chompstop_name_take_text, (), {
    var input = Module.chompstopNameInput();
    if (input.hidden || input.value === input.dataset.taken) return 0;
    input.dataset.taken = input.value;
    var length = lengthBytesUTF8(input.value) + 1;
    var text = _malloc(length);
    stringToUTF8(input.value, text, length);
    return text;
});

EM_JS(void, chompstop_name_put_text, (const char* text), {
    var input = Module.chompstopNameInput();
    input.value = UTF8ToString(text);
    input.dataset.taken = input.value;
});

// Whether the player pressed enter or left the input since the last call.
EM_JS(int, chompstop_name_take_finished, (), {
    var input = Module.chompstopNameInput();
    var finished = input.dataset.finished === "yes";
    input.dataset.finished = "";
    return finished ? 1 : 0;
});

// Whether the page shows its turn-your-phone notice now (web/page.js; it calls
// chompstop_page_turned when that changes).
EM_JS(int, chompstop_page_is_turned, (), {
    return window.chompstop && window.chompstop.turned ? 1 : 0;
});

// For the page and its tests: whether the game is paused (hidden page, phone sideways).
EM_JS(void, chompstop_tell_paused, (int paused), {
    if (window.chompstop) window.chompstop.paused = paused !== 0;
});

// For the page's tests: whether the game itself is paused (its resume screen up, in a round).
EM_JS(void, chompstop_tell_game_paused, (int paused), {
    if (window.chompstop) window.chompstop.gamePaused = paused !== 0;
});

EM_JS(void, chompstop_sync_storage, (int onlyIfWritten), {
    if (Module.chompstopSyncStorage) Module.chompstopSyncStorage(onlyIfWritten);
});

EM_JS(void, chompstop_capture_frame, (const char* name), {
    if (Module.onCapture) Module.onCapture(UTF8ToString(name));
});

EM_JS(void, chompstop_first_frame_drawn, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});

// For the benchmark and the tests, after the first frame: the longest wait for a frame so far
// (from the end of one drawn frame to the end of the next: what players see, the browser's own
// drawing included) and the longest time the game's own frame step held the page.
EM_JS(void, chompstop_longest_frame, (double milliseconds, int frame), {
    if (window.chompstop) { window.chompstop.longestFrameMs = milliseconds; window.chompstop.longestFrameNumber = frame; }
});
EM_JS(void, chompstop_longest_frame_work, (double milliseconds, int frame), {
    if (window.chompstop) { window.chompstop.longestFrameWorkMs = milliseconds; window.chompstop.longestFrameWorkNumber = frame; }
});

// Every press taken from the page's events, counted where the tests read it.
EM_JS(void, chompstop_press_taken, (), {
    if (window.chompstop) window.chompstop.presses = (window.chompstop.presses || 0) + 1;
});

// Whether the keyboard is the page's (its name input, or any other field) rather than the game's.
EM_JS(int, chompstop_page_has_keyboard, (), {
    var active = document.activeElement;
    return active && (active.tagName === "INPUT" || active.tagName === "TEXTAREA") ? 1 : 0;
});

EM_JS(void, chompstop_loading_done, (), {
    var loading = document.getElementById("loading");
    if (loading) loading.remove();
});
// clang-format on

namespace engine::platform {

namespace {

constexpr double frameStep = 1.0 / 60.0;
constexpr const char* canvasTarget = "#canvas";

struct PortraitArea {
    int x = 0, y = 0, width = 1, height = 1;
};

// The upright strip the game draws in: all of a portrait canvas, the middle 3 : 4 of a wider one.
PortraitArea PortraitOf(int width, int height) {
    PortraitArea area{0, 0, std::max(width, 1), std::max(height, 1)};
    if (width * 4 > height * 3) {
        area.width = std::max(1, height * 3 / 4);
        area.x = (width - area.width) / 2;
    }
    return area;
}

std::string TakeText(char* text) {
    if (!text) return {};
    std::string copy = text;
    std::free(text);
    return copy;
}

struct WebState {
    World* world = nullptr;
    WebOptions options;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    // The canvas: its drawing buffer in device pixels and its size on the page in CSS pixels.
    int bufferWidth = 0, bufferHeight = 0;
    double cssWidth = 1, cssHeight = 1;
    PortraitArea area;
    long primaryTouch = -1;
    bool hidden = false;
    // A phone held sideways: the page covers the game with its turn-your-phone notice.
    bool turned = false;
    // The page holds the game (no frames at all) while it is hidden or turned.
    bool held = false;
    // The WebGL context is gone (a phone reclaims it from pages in the background) until the
    // browser restores it; the world holds still meanwhile.
    bool contextLost = false;
    // After any of those, the next step is one of 1/60 s, whatever the time away.
    bool stepAfterHidden = false;
    // Space or Enter waits for the next step to press the focused button.
    bool pressFocused = false;
    // When the last frame was drawn (milliseconds), 0 after a pause; and the longest wait so far.
    double lastDrawnMilliseconds = 0;
    double longestFrameMilliseconds = 0;
    double longestFrameWorkMilliseconds = 0;
    // The world has stepped for the frame not shown yet (the first, until its pictures are in).
    bool stepped = false;
    double lastSeconds = 0;
    long frames = 0;
    // The field the page's input stands for; compared, never dereferenced after it changed.
    const TextInputField* shownField = nullptr;
    std::string shownText;
    int shownLimit = 0;
    // Where the input was put, in CSS pixels, to move it only when the field moves.
    ScreenRect shownPlace;

    FontFace display, small;
    bool fontsUploaded = false;
    std::unique_ptr<SoundSynthesis> synthesis;
    // The pictures asked for ahead of time, a few a frame, and the next of them to ask for.
    std::vector<std::string> picturesAhead;
    std::size_t nextPictureAhead = 0;
    bool soundStarted = false;
    // The player has touched, clicked or typed: browsers let sound start from then on.
    bool gestured = false;
    std::unique_ptr<Gles2Renderer> renderer;
    std::unique_ptr<ArtCatalog> catalog;
    InterfaceMotions motions;
    std::vector<Flipbook> flipbooks;
    std::unique_ptr<SceneDrawer> drawer;
    std::unique_ptr<FrameDrawing> drawing;
};

WebState* state = nullptr;

// A point on the canvas (CSS pixels, top-left origin) in game pixels (bottom-left origin).
bool ToGame(double cssX, double cssY, float& x, float& y) {
    const double pixelX = cssX * state->bufferWidth / state->cssWidth;
    const double pixelY = (state->cssHeight - cssY) * state->bufferHeight / state->cssHeight;
    x = static_cast<float>(pixelX - state->area.x);
    y = static_cast<float>(pixelY - state->area.y);
    return x >= 0 && y >= 0 && x <= static_cast<float>(state->area.width) && y <= static_cast<float>(state->area.height);
}

// A press; the primary pointer (the mouse, the first finger) also moves there.
void Press(double cssX, double cssY, bool primary) {
    float x = 0, y = 0;
    const bool inside = ToGame(cssX, cssY, x, y);
    if (primary) state->world->Input().MoveTo(x, y);
    if (!inside) return;
    state->world->Input().QueuePress(x, y);
    chompstop_press_taken();
}

void Move(double cssX, double cssY) {
    float x = 0, y = 0;
    ToGame(cssX, cssY, x, y);
    state->world->Input().MoveTo(x, y);
}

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
        chompstop_resume_audio();
        chompstop_name_focus_in_gesture();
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
        chompstop_resume_audio();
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
    if (held && state->world->Pausable()) state->world->SetPaused(true);
    if (held) {
        state->lastDrawnMilliseconds = 0;
        emscripten_pause_main_loop();
    } else {
        state->stepAfterHidden = true;
        emscripten_resume_main_loop();
    }
}

// The world's own pause, the one the pause button and a hidden page use too.
void TogglePause() { state->world->SetPaused(!state->world->Paused()); }

void PauseChanged(bool paused) {
    chompstop_tell_game_paused(paused);
    if (state->options.onPause) state->options.onPause(paused);
}

// Space or Enter presses the focused button, P or Escape pauses and resumes, M mutes and unmutes;
// not while the page's own input has the keyboard.
EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* event, void*) {
    state->gestured = true;
    if (event->repeat || event->ctrlKey || event->altKey || event->metaKey || chompstop_page_has_keyboard()) return EM_FALSE;
    const std::string_view key = event->key;
    World& world = *state->world;
    if (key == "p" || key == "P" || key == "Escape") {
        TogglePause();
    } else if (key == "m" || key == "M") {
        world.Audio().SetMuted(!world.Audio().Muted());
    } else if (key == " " || key == "Enter") {
        state->pressFocused = true;
    } else {
        return EM_FALSE;
    }
    // Taken: Space does not scroll the page.
    return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    state->hidden = event->hidden;
    UpdateHold();
    if (!event->hidden) chompstop_resume_audio();
    return EM_FALSE;
}

// Sizes the drawing buffer to the canvas's size on the page times the device-pixel ratio.
void FitCanvas() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(canvasTarget, &cssWidth, &cssHeight);
    if (cssWidth <= 0 || cssHeight <= 0) return;
    const double ratio = emscripten_get_device_pixel_ratio();
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    if (width != state->bufferWidth || height != state->bufferHeight) {
        emscripten_set_canvas_element_size(canvasTarget, width, height);
        state->bufferWidth = width;
        state->bufferHeight = height;
    }
    state->cssWidth = cssWidth;
    state->cssHeight = cssHeight;
    state->area = PortraitOf(width, height);
    World& world = *state->world;
    if (state->area.width != world.ScreenWidth() || state->area.height != world.ScreenHeight())
        world.SetScreenSize(state->area.width, state->area.height);
    // The canvas fills the whole page, under notches and rounded corners too: the water reaches the
    // edges, and the interface keeps its controls inside the insets, in the strip's device pixels.
    double insets[4] = {0, 0, 0, 0};
    chompstop_safe_insets(insets);
    auto inset = [&insets, ratio](int side) { return static_cast<int>(std::lround(insets[side] * ratio)); };
    const int rightOfStrip = width - state->area.x - state->area.width;
    world.SetSafeArea({std::max(0, inset(0) - state->area.x), inset(1), std::max(0, inset(2) - rightOfStrip), inset(3)});
}

// Before the frame: what the player typed reaches the field, and enter ends the edit.
void TakeTyping(InterfaceInput* input) {
    TextInputField* field = input ? input->FocusedField() : nullptr;
    if (!field || field != state->shownField) return;
    if (char* typed = chompstop_name_take_text()) {
        field->SetText(TakeText(typed));
        // The field may cut the text (to its limit); the page shows its cut, and remembers it as
        // shown, so that a change the game makes later in the frame is put on the page too.
        chompstop_name_put_text(field->Text().c_str());
        state->shownText = field->Text();
    }
    if (chompstop_name_take_finished()) input->FinishEditing();
}

std::string CssColor(Color color) {
    char text[48];
    std::snprintf(text, sizeof text, "rgba(%d,%d,%d,%.3f)", static_cast<int>(std::lround(color.r * 255)),
                  static_cast<int>(std::lround(color.g * 255)), static_cast<int>(std::lround(color.b * 255)), color.a);
    return text;
}

// Puts the page's input over the field where it is drawn, with the field's text settings, all in
// CSS pixels of the page; again whenever the field moves (the page was resized).
void PlaceInput(const TextInputField& field) {
    if (!state->drawer) return;
    ScreenRect rect{state->area.width * 0.1f, state->area.height * 0.6f, state->area.width * 0.8f, state->area.height * 0.06f};
    if (const auto* transform = field.Object().GetComponent<RectTransform>()) rect = transform->Rect();
    const double toCss = state->cssWidth / std::max(state->bufferWidth, 1);
    const ScreenRect place{static_cast<float>((state->area.x + rect.x) * toCss),
                           static_cast<float>(state->cssHeight - (state->area.y + rect.y + rect.height) * toCss),
                           static_cast<float>(rect.width * toCss), static_cast<float>(rect.height * toCss)};
    if (place.x == state->shownPlace.x && place.y == state->shownPlace.y && place.width == state->shownPlace.width &&
        place.height == state->shownPlace.height)
        return;
    state->shownPlace = place;
    const float screenScale = static_cast<float>(state->world->ScreenHeight()) / RectTransform::referenceHeight;
    const TextFieldLayout layout = state->drawer->LayOutTextField(field, rect, screenScale);
    // The bakes measure text from ascender to descender; the page sizes it by its em, and a line
    // as high as the text centres it in the field as the game does.
    const double fontSize = layout.face ? layout.face->EmSizeForPixelHeight(layout.pixelSize) * toCss : layout.pixelSize * toCss;
    const int align = layout.alignment == TextAlignment::Center ? 1 : layout.alignment == TextAlignment::Right ? 2 : 0;
    chompstop_name_place(place.x, place.y, place.width, place.height, layout.inset * toCss, fontSize,
                         layout.pixelSize * toCss, layout.face != &state->small, CssColor(layout.color).c_str(),
                         CssColor(layout.placeholderColor).c_str(), align);
}

// After the frame: the page's input follows the focus of the game's fields.
void FollowFocus(InterfaceInput* input) {
    TextInputField* field = input ? input->FocusedField() : nullptr;
    if (field && field == state->shownField) {
        // The game may change the text itself (a letter limit of its own): the page shows that.
        if (field->Text() != state->shownText) chompstop_name_put_text(field->Text().c_str());
        state->shownText = field->Text();
        // The field's limit may be set after the edit began (by the game's own components).
        if (field->characterLimit != state->shownLimit) {
            state->shownLimit = field->characterLimit;
            chompstop_name_limit(state->shownLimit);
        }
        PlaceInput(*field);
        return;
    }
    if (field == state->shownField) return;
    state->shownField = field;
    state->shownText = field ? field->Text() : std::string();
    // The input covers the field's text while it is up; the game draws it again afterwards.
    if (state->drawer) state->drawer->SetTextShownByPlatform(field);
    if (!field) {
        chompstop_name_hide();
        return;
    }
    state->shownPlace = {};
    PlaceInput(*field);
    state->shownLimit = field->characterLimit;
    chompstop_name_limit(state->shownLimit);
    chompstop_name_show(field->Text().c_str(), field->placeholder.c_str());
}

// The sound comes second: synthesised a few clips a frame once the first frame is on the screen
// (a frame's share is kept small so that frames keep their pace). The audio output opens after
// the player's first gesture: browsers keep sound off until then anyway, and making the Web Audio
// context holds up the page for longer than a frame lasts (over 100 ms on a busy machine).
constexpr double synthesisMillisecondsPerFrame = 6;

void ContinueSound() {
    World& world = *state->world;
    std::string error;
    if (!state->synthesis) state->synthesis = std::make_unique<SoundSynthesis>(state->options.soundDirectory);
    if (!state->synthesis->Done() && !state->synthesis->Continue(synthesisMillisecondsPerFrame, error)) {
        world.GetLog().Info("Playing without sound: " + error);
        state->soundStarted = true;
        return;
    }
    if (!state->synthesis->Done() || !state->gestured) return;
    state->soundStarted = true;
    state->synthesis.reset();
    if (auto audio = OpenAlAudioOutput::Open(state->options.soundDirectory, world.GetLog(), error)) {
        for (const auto& [group, parameter] : state->options.groupPitch) audio->BindGroupPitch(group, parameter);
        world.SetAudioOutput(std::move(audio));
    } else {
        world.GetLog().Info("Playing without sound: " + error);
    }
}

// A font bake as a texture of two channels, coverage in both: sampled, it reads as the white
// premultiplied RGBA the renderer expects (L, L, L, A), from half the bytes of an RGBA copy.
void UploadFontBake(FontFace::Bake& bake) {
    if (bake.alpha.empty() || bake.texture) return;
    std::vector<unsigned char> pairs(bake.alpha.size() * 2);
    for (std::size_t index = 0; index < bake.alpha.size(); ++index) pairs[index * 2] = pairs[index * 2 + 1] = bake.alpha[index];
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, bake.width, bake.height, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, pairs.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The bakes are powers of two: WebGL 1 mipmaps them.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    bake.texture = {texture};
}

// A few pictures a frame: asking for one reads its size from its file and makes its texture.
void LoadPicturesAhead() {
    constexpr std::size_t picturesPerFrame = 4;
    for (std::size_t count = 0; count < picturesPerFrame && state->nextPictureAhead < state->picturesAhead.size(); ++count)
        LoadPictureAhead(*state->catalog, state->picturesAhead[state->nextPictureAhead++]);
}

// After the first frames, the textures of the font sizes no text has picked yet, one per frame,
// so that the first text at a new size does not hold up its frame.
void UploadSpareFontSize() {
    if (state->fontsUploaded) return;
    for (FontFace* face : {&state->display, &state->small}) {
        for (FontFace::Bake& bake : face->Bakes()) {
            if (bake.texture) continue;
            UploadFontBake(bake);
            return;
        }
    }
    state->fontsUploaded = true;
}

void Step() {
    World& world = *state->world;
    const double now = emscripten_get_now() / 1000.0;
    // Back from a hidden page: one ordinary step, whatever the time away.
    const double seconds = state->frames == 0 || state->stepAfterHidden ? frameStep : now - state->lastSeconds;
    state->stepAfterHidden = false;
    state->lastSeconds = now;

    InterfaceInput* input = world.FindFirst<InterfaceInput>();
    TakeTyping(input);
    if (state->pressFocused && input) {
        const Vector3 pointer = world.Input().Position();
        input->PressFocusedButton(pointer.x, pointer.y);
    }
    state->pressFocused = false;
    if (state->options.stepsPerFrame > 1) {
        for (int step = 0; step < state->options.stepsPerFrame; ++step) world.RunFrame(frameStep);
    } else {
        world.RunFrame(seconds);
    }
    FollowFocus(world.FindFirst<InterfaceInput>());
}

void FrameStep();

void Frame() {
    const double start = emscripten_get_now();
    const long framesBefore = state->frames;
    FrameStep();
    const double work = emscripten_get_now() - start;
    if (framesBefore >= 1 && work > state->longestFrameWorkMilliseconds) {
        state->longestFrameWorkMilliseconds = work;
        chompstop_longest_frame_work(work, static_cast<int>(framesBefore + 1));
    }
}

void FrameStep() {
    if (state->held || state->contextLost) {
        state->lastDrawnMilliseconds = 0;
        return;
    }
    World& world = *state->world;
    FitCanvas();
    if (!state->stepped) Step();
    state->drawer->Build(world, *state->drawing);
    // The first frame shows once the pictures it draws are in their textures (the menu, not a
    // half-drawn one); until then the world waits after its first step.
    state->stepped = state->frames == 0 && PicturesPending();
    if (state->stepped) return;
    if (state->frames == 0) state->lastSeconds = emscripten_get_now() / 1000.0;
    glViewport(0, 0, state->bufferWidth, state->bufferHeight);
    glClearColor(0.02f, 0.05f, 0.09f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    state->renderer->Draw(*state->drawing, state->area.x, state->area.y, state->area.width, state->area.height);
    if (state->options.captures)
        while (std::optional<std::string> name = state->options.captures->Take()) chompstop_capture_frame(name->c_str());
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
    if (state->frames == 1) {
        chompstop_loading_done();
        chompstop_first_frame_drawn();
    }
    if (state->frames >= 2 && state->options.sound && !state->soundStarted) ContinueSound();
    if (state->frames == 2) state->picturesAhead = EveryPictureName(state->options.assetDirectory + "/art");
    if (state->frames >= 2) LoadPicturesAhead();
    // The spare font sizes last, when the sounds and the pictures are in, one every few frames:
    // each is a large texture that holds up the frame that uploads it.
    const bool settled = state->soundStarted || !state->options.sound || (state->synthesis && state->synthesis->Done());
    if (settled && state->nextPictureAhead == state->picturesAhead.size() && state->frames % 8 == 0) UploadSpareFontSize();
}

bool Fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    chompstop_show_message(message.c_str());
    return false;
}

// The work that needs no WebGL comes first: a page's first WebGL context waits for the browser's
// GPU side to start, and meanwhile the fonts bake and the browser draws the pictures of the first
// frame into bitmaps. The fonts' textures are made as text first picks them (the menu uses two
// of the five sizes) and the rest after the first frames (UploadSpareFontSize).
bool Prepare(World& world, const WebOptions& options) {
    state = new WebState;
    state->world = &world;
    state->options = options;
    FitCanvas();

    const std::string& assets = options.assetDirectory;
    std::string error;
    if (!state->display.Load(assets + "/fonts/display.otf", {std::begin(displayBakeSizes), std::end(displayBakeSizes)}, error) ||
        !state->small.Load(assets + "/fonts/text.otf", {std::begin(smallBakeSizes), std::end(smallBakeSizes)}, error))
        return Fail(error);
    chompstop_load_page_fonts((assets + "/fonts/display.otf").c_str(), (assets + "/fonts/text.otf").c_str());
    if (std::string motionError; !LoadPresentation(assets + "/animation/interface_motion.json", state->motions, state->flipbooks, motionError))
        world.GetLog().Error("Interface motions not loaded: " + motionError);
    for (InterfaceInput* input : world.FindAll<InterfaceInput>()) input->motions = &state->motions;
    // The first step too: the early pictures are those of the first frame as it will be drawn.
    Step();
    state->stepped = true;
    DrawPicturesEarly(world, assets + "/art", InterfaceFonts{&state->display, &state->small, 40}, &state->motions, state->flipbooks);
    return true;
}

// Everything that lives in the WebGL context: the renderer's shaders and buffers, the pictures'
// textures (the catalog asks the browser to draw each again as it is first used) and the fonts'.
bool MakeGraphics() {
    state->renderer = std::make_unique<Gles2Renderer>();
    if (!state->renderer->Ready()) return Fail(state->renderer->Error());
    const std::string& assets = state->options.assetDirectory;
    state->catalog = std::make_unique<ArtCatalog>(ArtIndex(assets + "/art", assets + "/animation", assets + "/interface_slices.json"),
                                                  state->renderer->Textures());
    state->catalog->SetPictureSource(BrowserPictures());
    state->drawer = std::make_unique<SceneDrawer>(*state->catalog, InterfaceFonts{&state->display, &state->small, 40},
                                                  &state->motions, state->flipbooks);
    state->drawing = std::make_unique<FrameDrawing>();
    // Once the game runs, the rest of the pictures follow again, as after the first frames.
    state->nextPictureAhead = 0;
    return true;
}

// The lost context took every texture and buffer with it; what refers to them goes (its GL calls
// do nothing on a lost context) and the fonts are uploaded again as text picks them.
void DropGraphics() {
    state->drawer.reset();
    state->catalog.reset();
    state->renderer.reset();
    for (FontFace* face : {&state->display, &state->small})
        for (FontFace::Bake& bake : face->Bakes()) bake.texture = {};
    state->fontsUploaded = false;
}

// The round holds still from the loss to the restore; the browser restores the context only
// because the loss's default is prevented.
EM_BOOL OnContextLost(int, const void*, void*) {
    if (!state->contextLost) {
        state->contextLost = true;
        state->world->GetLog().Info("The WebGL context was lost; waiting for it to come back");
        DropGraphics();
    }
    return EM_TRUE;
}

EM_BOOL OnContextRestored(int, const void*, void*) {
    if (!state->contextLost) return EM_TRUE;
    emscripten_webgl_make_context_current(state->context);
    if (!MakeGraphics()) return EM_TRUE;
    state->contextLost = false;
    state->stepAfterHidden = true;
    state->world->Input().DropQueued();
    state->world->GetLog().Info("The WebGL context is back; every texture is uploaded again");
    return EM_TRUE;
}

bool Start() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.majorVersion = 1;
    state->context = emscripten_webgl_create_context(canvasTarget, &attributes);
    if (state->context <= 0) return Fail("This browser cannot show the game: WebGL is not available.");
    emscripten_webgl_make_context_current(state->context);
    FitCanvas();

    if (!MakeGraphics()) return false;
    state->display.onUntextured = state->small.onUntextured = UploadFontBake;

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
    return true;
}

// Once the pictures of the first frame are drawn (Prepare), on a timer: the browser's animation
// frames only begin once its GPU side is up, and the WebGL context is best asked for before.
void StartWhenDrawn(void*) {
    if (EarlyPicturesPending()) {
        emscripten_async_call(StartWhenDrawn, nullptr, 2);
        return;
    }
    // Then on the browser's animation frames; the page keeps the runtime alive.
    if (Start()) emscripten_set_main_loop(Frame, 0, 0);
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

namespace engine::platform {

int RunWeb(World& world, const WebOptions& options) {
    if (!Prepare(world, options)) return 1;
    emscripten_async_call(StartWhenDrawn, nullptr, 0);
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

// For the page's own tests: the game's clock in seconds, which stands still while it is paused.
extern "C" EMSCRIPTEN_KEEPALIVE double chompstop_game_time() {
    return engine::platform::state ? engine::platform::state->world->Time() : 0;
}

// For the page's own tests, which press controls by name whatever the screen's shape: where the
// active interface element of that name is drawn, as "left,top,width,height" in CSS pixels of the
// canvas (top-left origin); a control (button or field) is preferred to a plain element of the same
// name. Empty when there is none. Only reads the world.
extern "C" EMSCRIPTEN_KEEPALIVE const char* chompstop_element_box(const char* name) {
    static std::string answer;
    answer.clear();
    if (!engine::platform::state || !name) return answer.c_str();
    engine::platform::WebState& page = *engine::platform::state;
    engine::InterfaceOrder order;
    order.Collect(*page.world, &page.motions);
    const engine::InterfaceElement* found = nullptr;
    for (const engine::InterfaceElement& element : order.Elements()) {
        if (element.object->Name() != name || element.opacity <= 0) continue;
        const bool control = element.button || element.inputField;
        if (!found || (control && !found->button && !found->inputField)) found = &element;
    }
    if (!found) return answer.c_str();
    const engine::ScreenRect rect = found->clip ? found->rect.Intersection(*found->clip) : found->rect;
    const double toCss = page.cssWidth / std::max(page.bufferWidth, 1);
    char text[128];
    std::snprintf(text, sizeof text, "%.1f,%.1f,%.1f,%.1f", (page.area.x + rect.x) * toCss,
                  page.cssHeight - (page.area.y + rect.y + rect.height) * toCss, rect.width * toCss, rect.height * toCss);
    answer = text;
    return answer.c_str();
}
