/*
 * Maps event key codes to the runtime's INKEY codes.
 */
#include "kit/keys.h"

namespace kit {

int inkey_code(int k) {
    // F2..F10 become the negated distance from F1: F2 gives -1 and F10 gives -9.
    if (k >= kKeyF1 && k <= key_f(10)) return k == kKeyF1 ? kInkeyF1 : -(k - kKeyF1);
    if (k == key_f(11)) return -40;
    if (k == key_f(12)) return -41;
    switch (k) {
        case kKeyUp: return 5;
        case kKeyDown: return 24;
        case kKeyLeft: return 19;
        case kKeyRight: return 4;
        case kKeyPgUp: return 18;
        case kKeyPgDn: return 3;
        case kKeyHome: return 1;
        case kKeyEnd: return 6;
        case kKeyDelete: return 7;
        case kKeyInsert: return 22;
        case kKeyShiftTab: return 271;
        default: return k;
    }
}

}  // namespace kit
