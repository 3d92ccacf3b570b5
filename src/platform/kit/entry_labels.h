// The names a screen reader gives a form's inputs and buttons. The forms put a label as a
// text entry on the input's row (the input hz above it), left of the input; a column of
// labels may stand under a heading, a text at the labels' column just above the first of
// them with no input of its own. An input is named by its label, after the heading when
// there is one ("Kessel, Bezeichnung"); a button by its caption without the "&".
// Blanks and hard blanks around a text are not part of a name.
#pragma once

#include <string>
#include <vector>

#include "kit/view.h"

namespace kit {

// Sets the accessible name of every input and button of a form's entries.
void name_entries(std::vector<ShownEntry>& entries);

}  // namespace kit
