// DC_MSGBOX: the kit's modal message box. It shows its lines, one per line, in its font,
// and closes by itself after its wait; the user can close it earlier (Enter, Esc, Space
// or its button). A wait that is not a positive number keeps it open until the user
// closes it. A question box (argument 7 true) answers true for "Ja" (Enter, J) and false
// for "Nein" (Esc, N, closing the window).
#pragma once

#include <initializer_list>
#include <span>

#include "runtime/value.h"
#include "view.h"

namespace kit {

// Runs a box until it is answered: the number of the button chosen (1 for the first, also
// Enter and Space), 0 when it is closed or Esc is pressed, -1 when its wait ran out.
// An activate event chooses the button whose number its mp1 holds (1 when none).
int show_box(const BoxState& box);

// Positional arguments: 3 the lines (an array of texts, or one text), 6 the wait in
// seconds, 7 question box, 13 the font; the others are kept for their meaning in the kit
// (the box places itself). Result: true, or the answer of a question box.
bool DC_MSGBOX(std::span<const rt::Value> args);
bool DC_MSGBOX(std::initializer_list<rt::Value> args);

}  // namespace kit
