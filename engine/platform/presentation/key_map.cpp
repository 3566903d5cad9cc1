#include "engine/platform/presentation/key_map.h"

namespace engine::platform {

KeyCommand CommandOfKey(Key key, bool shift, bool repeat) {
    switch (key) {
        case Key::P:
        case Key::Escape: return repeat ? KeyCommand::None : KeyCommand::TogglePause;
        case Key::M: return repeat ? KeyCommand::None : KeyCommand::ToggleMute;
        case Key::Space:
        case Key::Enter: return repeat ? KeyCommand::None : KeyCommand::PressFocused;
        case Key::Tab: return shift ? KeyCommand::FocusPrevious : KeyCommand::FocusNext;
        case Key::Up: return KeyCommand::FocusUp;
        case Key::Down: return KeyCommand::FocusDown;
        case Key::Left: return KeyCommand::FocusLeft;
        case Key::Right: return KeyCommand::FocusRight;
        case Key::Other: break;
    }
    return KeyCommand::None;
}

}  // namespace engine::platform
