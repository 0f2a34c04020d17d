#pragma once
// What losing and regaining focus means, shared by the window, the headless backend and
// input scripts: input held when focus goes is released (its key-up goes to another
// window), focusLost follows, and onFocusChanged hears of each change; a repeat of the
// current state changes nothing.
namespace eng {

class Input;
class Platform;

// True when the focus state changed.
bool ApplyFocusChange(Platform& platform, Input& input, bool focused);

}  // namespace eng
