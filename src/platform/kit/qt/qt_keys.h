// Qt key events to the kit's key codes (keys.h): the one place where the mapping lives.
#pragma once

class QKeyEvent;

namespace kit::qt {

// The key code of a key press; 0 for a press that makes no key (a modifier alone, a
// character outside code page 850).
int key_code(const QKeyEvent& e);

}  // namespace kit::qt
