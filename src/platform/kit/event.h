// Events of the window system as the kit hands them to form runners and dialog loops:
// an event code, two event values and the object the event is for.
#pragma once

#include <memory>

#include "runtime/value.h"

namespace kit {

// Event codes.
inline constexpr int kEvKeyboard = 1048580;  // a key; mp1 is its key code (keys.h)
inline constexpr int kEvClose = 1048632;     // a window is to close
inline constexpr int kEvActivate = 1048592;  // a push button was pressed (target: the button)
inline constexpr int kEvFocus = 1048600;     // the user put the focus on the target (a click)
inline constexpr int kEvSkip = 1048598;      // a notification a dialog loop may skip
inline constexpr int kEvResize = 1048624;    // a window was resized; mp2 is {width, height}
// Text pasted into an input (the clipboard or the selection); mp2 is the text in code page
// 850, as far as the code page has it. The runner types it as the user would.
inline constexpr int kEvPaste = 1049000;

struct Event {
    int code = 0;
    rt::Value mp1, mp2;
    std::shared_ptr<rt::Object> target;  // may be empty: the event is for no object
    // The view's own record of the event (a native key event to replay), or empty.
    std::shared_ptr<void> native;
};

inline Event key_event(int key, std::shared_ptr<rt::Object> target = {}) {
    Event e;
    e.code = kEvKeyboard;
    e.mp1 = key;
    e.target = std::move(target);
    return e;
}

}  // namespace kit
