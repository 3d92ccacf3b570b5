// The memo editor: a dialog with a multi-line edit control, in which the user edits (or
// only reads) a text, with the control-key commands of a memo editor and a key-help window.
// The text keeps its code page 850 bytes and its line ends: what comes back is the edit
// control's stored text (multiline_edit.h), byte for byte what was given but for the
// user's edits, whatever the widget uses inside. Its control keys go to the navigator
// (memo_nav.h) first; "&Hilfe" opens the key-help window (memo_help.h).
#pragma once

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "kit/multiline_edit.h"
#include "runtime/value.h"

namespace forms {

// DC_GUIMEMOEDIT(cMemo, nTop, nLeft, nBottom, nRight, lEditMode, bcUserFunc, nLineLen,
// nTabSize, nTextRow, nTextCol, nWinRow, nWinCol, cHeading, oDlg, lDestroy, lWordWrap,
// lModal): positional arguments, NIL (or missing) takes the default. Returns the edited
// text, or the initial text when the user cancels with "&Abbrechen". The 15th argument
// (oDlg) receives the dialog window when the caller's span has room for it.
// Sets the public `memoabbruch`: true after Esc or "&Abbrechen", false after Ctrl+W.
std::string DC_GUIMEMOEDIT(std::span<rt::Value> args);
std::string DC_GUIMEMOEDIT(std::initializer_list<rt::Value> args);

// A procedure that a user function given as a text names (names are case-insensitive).
// The block is called with the key code and the edit control.
void register_memo_procedure(std::string_view name, rt::Value block);

// The dialog's geometry in pixels, positions measured from the lower left corner of the
// containing window or client area (the kit's window coordinates; its view turns them
// into its own). Computed here in one place from the editor's arguments and the fonts.
struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
};
struct MemoLayout {
    double width = 0, height = 0;  // nominal size (before the window's 30 pixels)
    Rect dialog;                   // position on the parent and outer size
    Rect edit;                     // the edit control
    Rect buttons[3];               // "&Speichern"/"&Beenden", "&Abbrechen", "&Hilfe"
    int button_count = 3;          // 1 in read-only mode
    Rect box;                      // the raised line and column box
    Rect line_label, line_value, col_label, col_value;  // inside the box
};
// parent_w/parent_h: size of the dialog's parent (the application window's parent, else
// the desktop). The widths of texts come from the view's text measurement.
MemoLayout memo_layout(double nTop, double nLeft, double nBottom, double nRight, bool edit_mode,
                       double parent_w, double parent_h);

}  // namespace forms
