#include "engine/platform/web/web_device.h"

#include <emscripten.h>

namespace {

EM_JS(int, chompstop_can_vibrate, (), { return typeof navigator.vibrate === "function" ? 1 : 0; });

// A browser may refuse a vibration (no gesture yet, a hidden page); that is no fault of the game.
EM_JS(void, chompstop_vibrate, (int milliseconds), {
    try { navigator.vibrate(milliseconds); } catch (error) {}
});

EM_JS(int, chompstop_prefers_reduced_motion, (), {
    return window.matchMedia && window.matchMedia("(prefers-reduced-motion: reduce)").matches ? 1 : 0;
});

}  // namespace

namespace engine::platform {

WebDevice::WebDevice()
    : canVibrate_(chompstop_can_vibrate() != 0), prefersReducedMotion_(chompstop_prefers_reduced_motion() != 0) {}

void WebDevice::Vibrate(int milliseconds) {
    if (canVibrate_ && milliseconds > 0) chompstop_vibrate(milliseconds);
}

}  // namespace engine::platform
