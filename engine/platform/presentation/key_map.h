#pragma once

namespace engine::platform {

// The keys the game answers to, whatever a platform calls them (a GLFW key code, a browser's
// KeyboardEvent.key): each backend names its keys this way and the map below says what they do,
// so that a key does the same in the window and in the page.
enum class Key { P, Escape, M, Space, Enter, Tab, Up, Down, Left, Right, Other };

enum class KeyCommand {
    None,
    TogglePause,
    ToggleMute,
    PressFocused,
    FocusNext,
    FocusPrevious,
    FocusUp,
    FocusDown,
    FocusLeft,
    FocusRight,
};

// P or Escape pauses and resumes, M mutes and unmutes, Space or Enter presses the focused
// control, Tab and Shift+Tab move the focus through the controls and the arrows move it by
// direction. A key held down (`repeat`) walks on through the controls with Tab and the arrows and
// does nothing else: a held P would pause and resume over and over.
KeyCommand CommandOfKey(Key key, bool shift, bool repeat);

}  // namespace engine::platform
