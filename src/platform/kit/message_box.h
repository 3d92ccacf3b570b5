// DC_MSGBOX: the kit's modal message box. It shows its lines, one per line, in its font,
// and closes by itself after its wait; the user can close it earlier (Enter, Esc, Space
// or its button). A wait that is not a positive number keeps it open until the user
// closes it. A question box (argument Question true) answers true for "Ja" (Enter, J) and false
// for "Nein" (Esc, N, closing the window).
#pragma once

#include <initializer_list>
#include <span>
#include <string>

#include "kit/view.h"
#include "runtime/value.h"

namespace kit {

// A box without a title bears default_box_title().
// Runs a box until it is answered: the number of the button chosen (1 for the first, also
// Enter and Space), 0 when it is closed or Esc is pressed, -1 when its wait ran out.
// An activate event chooses the button whose number its mp1 holds (1 when none).
int show_box(const BoxState& box);

// DC_MSGBOX's positional arguments (from 1). The box reads those with a role; the ones
// named by their shape and position are kept without effect here (the box places itself),
// as are the unnamed.
namespace msgbox_arg {
inline constexpr int Lines = 3;     // an array of texts, or one text
inline constexpr int Wait = 6;      // seconds
inline constexpr int Question = 7;  // a question box
inline constexpr int Title = 8;
inline constexpr int Font = 13;
inline constexpr int Flag16 = 16, Flag17 = 17, Flag20 = 20;
inline constexpr int Count = 21;
}  // namespace msgbox_arg

// Result: true, or the answer of a question box.
bool DC_MSGBOX(std::span<const rt::Value> args);
// The title of a box that names none: the application window's title with its blanks
// trimmed and each run of blanks made one; "" without an application window.
std::string default_box_title();
bool DC_MSGBOX(std::initializer_list<rt::Value> args);

}  // namespace kit
