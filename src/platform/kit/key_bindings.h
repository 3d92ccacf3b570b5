// Key bindings for the whole run and the runtime's key functions.
// SETKEY binds a block to an INKEY code (F1 = kInkeyF1) and works in the kit's forms once
// DC_SETKEYACTIVE(true) is given; SETAPPEVENT binds a block to a window key event code
// (F1 = kKeyF1). A key press runs one block only, even when the key is bound both ways
// (the window binding wins), and a binding's key does nothing while its block runs.
#pragma once

#include <optional>

#include "kit/event.h"

namespace kit {

// Both return the block bound before (NIL when none); a NIL block removes the binding.
rt::Value SETKEY(int inkey_code, const rt::Value& block = {});
rt::Value SETAPPEVENT(int event_key, const rt::Value& block = {});
void DC_SETKEYACTIVE(bool on);

// LASTKEY(): INKEY code of the last key that a form, box or INKEY took (0 before any).
int LASTKEY();
// INKEY(seconds): waits for a key and consumes it; returns its INKEY code, 0 when the wait
// ends first. 0 waits until a key comes; no argument does not wait. Windows go on
// repainting while it waits; no form underneath takes input.
int INKEY(std::optional<double> seconds = std::nullopt);

// For the kit's loops: notes a key for LASTKEY; runs the binding of a keyboard event.
// True when a binding took the event.
void note_key(int event_key);
bool run_key_binding(const Event& e);
// Drops every binding (tests, a new run).
void clear_key_bindings();

}  // namespace kit
