// Dialog entries. An entry is an array of numbered settings (rt::Array, setting n at
// position n); a form is the list of entries (GetList) in the order they were appended.
// The kit reads the settings named below; every other setting is kept as given.
#pragma once

#include <string_view>

#include "runtime/value.h"

namespace kit {

// Entry kinds: the first argument of DC_GETTEMPLATE (Other: any number the kit does not show).
enum class EntryKind { Frame = 1, Input = 2, Button = 10, Text = 12, Other = 0 };

namespace setting {
inline constexpr int Kind = 1;         // entry kind (number)
inline constexpr int Subkind = 2;      // subkind (number or NIL)
inline constexpr int Caption = 3;      // text, or a display block (a block without parameters)
inline constexpr int DataLink = 4;     // DC_GETANCHORCB link of an input
inline constexpr int Row = 5;          // grid row (fractions allowed)
inline constexpr int Col = 6;          // grid column
inline constexpr int Width = 9;        // columns
inline constexpr int Height = 10;      // rows
inline constexpr int Font = 11;        // compound font name "10.Verdana.bold"
inline constexpr int Picture = 12;     // input picture
inline constexpr int Validation = 14;  // block: true when the value may be accepted
inline constexpr int Action = 18;      // block run when a button is pressed
inline constexpr int ButtonFlags = 21; // kept
inline constexpr int Colors = 22;      // {foreground, background}; NIL keeps the kit's colour
inline constexpr int Name = 25;        // {bound name, NIL}
inline constexpr int Anchor = 28;      // DC_GETANCHORCB(..., "O"): receives the entry's window object
inline constexpr int Link2 = 31;       // second link (kept)
inline constexpr int List37 = 37;      // a frame's list of five NIL (kept)
inline constexpr int List38 = 38;      // a frame's list of five NIL (kept)
inline constexpr int Flag39 = 39;      // an input's flag, false on some (kept)
inline constexpr int Id = 49;          // DC_GETIDDEFAULT
inline constexpr int ToolTip = 52;     // the kit's own: a tool tip text, or a block giving it
inline constexpr int Count = 60;       // settings of a new entry; DC_GETLISTSET extends as needed
}  // namespace setting

// A button's caption may also be a block (its value is shown).
// DC_GETTEMPLATE(kind, subkind): a new entry with the kit's defaults (all settings NIL but
// kind and subkind).
rt::Value DC_GETTEMPLATE(const rt::Value& kind, const rt::Value& subkind = {});
// DC_GETTEMPLATE of a kind with the subkind the forms give it: a frame (1, 1), a text
// (12, 1), an input (2, 0), a button (10, no subkind).
rt::Value DC_GETTEMPLATE(EntryKind kind);
// DC_GETLISTSET(list, n, value): sets setting n of the last entry of the list.
void DC_GETLISTSET(const rt::Array& list, int n, const rt::Value& value);
// DC_GETIDDEFAULT(NIL, name, prefix): the entry identifier prefix + name ("GET_zugriff").
rt::Value DC_GETIDDEFAULT(const rt::Value& id, const rt::Value& name, const rt::Value& prefix);

// Appends a text entry (DC_GETTEMPLATE(EntryKind::Text)) with its caption at grid row and column, the
// way the forms put their labels on.
void add_text_entry(const rt::Array& list, const rt::Value& caption, const rt::Value& row, const rt::Value& col);

// Reading an entry (1-based setting numbers; NIL beyond the end).
rt::Value entry_setting(const rt::Value& entry, int n);
EntryKind entry_kind(const rt::Value& entry);

}  // namespace kit
