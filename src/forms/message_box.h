// NBOX: the system's timed message box (form number line, up to eight message lines,
// closes by itself after the wait). MEMZEIGE shows the free memory through it.
#pragma once

#include <string>
#include <vector>

#include "runtime/value.h"

namespace forms {

// Shows the first nzahl lines of nachrichten under the form number p_wnr; nzahl outside
// 1 to 8 shows nothing. Always true.
bool NBOX(const rt::Value& p_wartezeit, const rt::Value& p_wnr, const rt::Value& nzahl,
          const std::vector<rt::Value>& nachrichten);
// The box's lines: 80 blanks + the form number + 3 blanks, then nzahl message lines;
// empty when nzahl is outside 1 to 8.
std::vector<rt::Value> nbox_lines(const rt::Value& p_wnr, const rt::Value& nzahl,
                                  const std::vector<rt::Value>& nachrichten);
// "Hauptspeicher: " and the free memory, under the form number "S9003   ".
bool MEMZEIGE();

}  // namespace forms
