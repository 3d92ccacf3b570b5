// Key codes of keyboard events (the event value mp1 of kEvKeyboard), and the runtime's
// INKEY codes that SETKEY and LASTKEY use.
// Event key codes: printable characters are their code page 850 byte; Ctrl with a letter
// is the letter's control code (Ctrl+C = 3); other keys are 65536 plus the virtual-key
// number of the window platform; Shift adds 0x20000 to such a key, Alt 0x40000, Ctrl 0x80000;
// Alt with a letter is 0x40000 + 65536 + the capital letter (Alt+A = 327745).
#pragma once

namespace kit {

inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEsc = 27;
inline constexpr int kKeyShiftTab = 131081;
inline constexpr int kKeyPgUp = 65569;
inline constexpr int kKeyPgDn = 65570;
inline constexpr int kKeyEnd = 65571;
inline constexpr int kKeyHome = 65572;
inline constexpr int kKeyLeft = 65573;
inline constexpr int kKeyUp = 65574;
inline constexpr int kKeyRight = 65575;
inline constexpr int kKeyDown = 65576;
inline constexpr int kKeyInsert = 65581;
inline constexpr int kKeyDelete = 65582;
inline constexpr int kKeyF1 = 65648;  // F1..F12 are 65648..65659
inline constexpr int kKeyVirtual = 65536;  // base of the keys that are no character
inline constexpr int kModShift = 0x20000;
inline constexpr int kModAlt = 0x40000;
inline constexpr int kModCtrl = 0x80000;

inline constexpr int key_f(int n) { return kKeyF1 + n - 1; }
inline constexpr int key_ctrl(char letter) { return (letter | 0x20) - 'a' + 1; }
inline constexpr int key_alt(char letter) { return kModAlt + kKeyVirtual + (letter & ~0x20); }
// A character typed (code page 850 byte 32..255).
inline constexpr bool is_char_key(int key) { return key >= 32 && key <= 255; }

// The INKEY code of F1 (what SETKEY binds the help to).
inline constexpr int kInkeyF1 = 28;

// The runtime's INKEY code of an event key code (F1 -> 28, F2..F10 -> -1..-9, F11 -> -40,
// F12 -> -41, Up -> 5, Down -> 24, PgDn -> 3, ...); characters and control codes stay.
int inkey_code(int event_key);

}  // namespace kit
