// Qt key events to the kit's key codes (keys.h): the one place where the mapping lives.
#pragma once

class QKeyEvent;
class QString;

namespace kit::qt {

// The key code of a key press; 0 for a press that makes no key (a modifier alone, a
// character outside code page 850).
int key_code(const QKeyEvent& e);
// The key code of a character typed (a key's text or a character an input method
// commits: its first character, a surrogate pair whole); 0 for one outside code page 850.
int char_code(const QString& typed);
// A text with only the characters code page 850 has (a surrogate pair goes whole): what
// the screen may show of typed or pasted text. Line breaks stay.
QString in_code_page(const QString& text);

}  // namespace kit::qt
