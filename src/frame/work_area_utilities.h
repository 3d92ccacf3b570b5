// Small routines of the table access for numbered work areas and folder texts:
// ZU closes a group of work areas and commits the rest, ZUNEU closes without the commit,
// FIELDEX tells whether the current table has a field, CDSLASH normalises a folder text,
// LEERZU pads a text with a fill text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace frame {

// Closes the named work areas (numbers, aliases or digit texts) in argument order, commits
// every table still open and selects the area that was selected before. Up to 12 areas.
bool ZU(const std::vector<rt::Value>& areas = {});
// As ZU, without the commit; up to 9 areas.
bool ZUNEU(const std::vector<rt::Value>& areas = {});
// True when the current table has a field whose name equals feldname in upper case
// (exact comparison, not trimmed).
bool FIELDEX(const rt::Value& feldname);
// Trims, ends the folder with "\" and puts "\" in front unless it begins with a drive.
std::string CDSLASH(std::string_view wpfad);
// zeichen followed by lang - LEN(zeichen) copies of fuellz.
std::string LEERZU(std::string_view zeichen, long lang, std::string_view fuellz);

}  // namespace frame
