#pragma once

#include <cstdint>
#include <optional>

namespace engine {

class World;

// A world shown for a while in place of the one that asked for it (a recorded round watched from
// the menu), with its own controls. The presenter steps and draws it and hands it the sound; the
// world that asked runs no frame meanwhile, so nothing of it changes.
class ShownWorld {
public:
    virtual ~ShownWorld() = default;
    virtual World& Shown() = 0;
    // The next frame's length in clock ticks, with that frame's presses given to the shown world;
    // nothing once it is over, and the presenter goes back to the world that asked.
    virtual std::optional<std::int64_t> NextFrame() = 0;
    // The viewer pressed the screen (or the key that presses a control): the presses are the
    // shown world's controls, never passed into it.
    virtual void Pressed() = 0;
    // The presenter shows the world that asked again and has taken its sound back; the shown
    // world may go now.
    virtual void Closed() = 0;
};

// What shows a world and feeds it its frames: a platform's presentation, a test's stand-in. It is
// offered to the world it presents through the world's services (Services().Provider), and a
// headless run has none.
class WorldPresenter {
public:
    virtual ~WorldPresenter() = default;
    // Shows `shown` from the next frame on, until its NextFrame answers nothing; false (showing
    // nothing) while another is shown. `shown` must stay until its Closed, or until Withdraw.
    virtual bool Show(ShownWorld& shown) = 0;
    // Stops showing `shown` at once without telling it (it is going away).
    virtual void Withdraw(ShownWorld& shown) = 0;
    // While held, the world's own screen size and safe area stay as the world set them, whatever
    // the surface measures (a round that must play alike on every device is played on one
    // screen), and that screen is fitted into the surface with its shape kept, presses mapped
    // into it. Released, the world is fitted to the surface again at once.
    virtual void HoldScreen(bool held) = 0;
};

}  // namespace engine
