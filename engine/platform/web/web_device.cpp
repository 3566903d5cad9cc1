#include "engine/platform/web/web_device.h"

#include <emscripten.h>

#include <string>

namespace {

EM_JS(int, chompstop_can_vibrate, (), { return typeof navigator.vibrate === "function" ? 1 : 0; });

// A browser may refuse a vibration (no gesture yet, a hidden page); that is no fault of the game.
EM_JS(void, chompstop_vibrate, (int milliseconds), {
    try { navigator.vibrate(milliseconds); } catch (error) {}
});

EM_JS(int, chompstop_prefers_reduced_motion, (), {
    return window.matchMedia && window.matchMedia("(prefers-reduced-motion: reduce)").matches ? 1 : 0;
});

// A new tab keeps the game where the player left it. The tap that asked for the page came a frame
// before, which browsers still count as the player's gesture; one that blocks the tab all the same
// gets the page in this tab (the settings are stored as they change, so nothing is lost). Asking
// for "noopener" would make window.open answer null either way, so the tab is let go of instead.
EM_JS(void, chompstop_open_page, (const char* address), {
    const url = new URL(UTF8ToString(address), document.baseURI).href;
    const opened = window.open(url, "_blank");
    if (opened) opened.opener = null;
    else window.location.assign(url);
});

}  // namespace

namespace engine::platform {

WebDevice::WebDevice()
    : canVibrate_(chompstop_can_vibrate() != 0), prefersReducedMotion_(chompstop_prefers_reduced_motion() != 0) {}

void WebDevice::OpenPage(std::string_view address) { chompstop_open_page(std::string(address).c_str()); }

void WebDevice::Vibrate(int milliseconds) {
    if (canVibrate_ && milliseconds > 0) chompstop_vibrate(milliseconds);
}

}  // namespace engine::platform
