// The memo editor's navigator: the control-key commands of a memo editor (word and line
// moves, page moves, deleting a word or a line) applied to its edit control, on the stored
// text with its CR LF line ends, before the control handles the same key its own way.
#pragma once

#include "kit/multiline_edit.h"
#include "runtime/value.h"

namespace forms {

// DC_GUIMEMONAV(mp1, mp2, oMLE, nRows): applies the control-key command of key code mp1
// to the edit control (nRows: lines of a page; NIL: the control's height / 20). Returns 0.
// The edit control handles the same key afterwards in its own way.
int DC_GUIMEMONAV(const rt::Value& mp1, const rt::Value& mp2, kit::MultiLineEdit& oMLE,
                  const rt::Value& nRows = {});

// A control key that the navigator handles itself (its table but Backspace and Ctrl+V):
// the editor keeps the edit control's own binding of such a key from running.
bool memo_navigator_key(const rt::Value& k);

}  // namespace forms
