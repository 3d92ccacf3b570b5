// The memo editor's key-help window "Memo Editing Keys": the list of the editor's keys,
// read only, in a modal window of its own.
#pragma once

#include <memory>
#include <string>

#include "kit/dialog_window.h"

namespace forms {

// DC_GUIMEMOHELP(): shows the window "Memo Editing Keys" and returns when it closes. It is
// modal, the child of `over` when given (the editor it is called from); the keys scroll its
// list, and the focus goes back where it was when it closes.
void DC_GUIMEMOHELP(const std::shared_ptr<kit::Dialog>& over = nullptr);
// The key list that the key-help window shows (24 lines, each ending in CR LF, and one
// more CR LF).
std::string memo_help_text();

}  // namespace forms
