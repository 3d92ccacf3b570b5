// Folder texts, the current folder and drive kinds: PFADWAND and CDSLASH shape a folder
// text, CHDIR changes the current folder, ISFLOPPY, ISFIXED and ISDRIVE tell a drive's kind.
#pragma once

#include <string>
#include <string_view>

#include "runtime/value.h"

namespace frame {

// The text without its last character.
std::string PFADWAND(std::string_view wandpfad);
// Trims, ends the folder with "\" and puts "\" in front unless it begins with a drive.
std::string CDSLASH(std::string_view wpfad);
// Changes the current folder (os::DIRCHANGE). While clv is true the result is a logical
// (false for a negative change code), otherwise the change code itself.
rt::Value CHDIR(std::string_view changepfad);
// Drive kinds by os::DRIVETYPE: 1 and 2 floppy kinds, 3 fixed disk.
bool ISFLOPPY(std::string_view islw);
bool ISFIXED(std::string_view islw);
bool ISDRIVE(std::string_view islw);
// A fixed answer: true.
bool ISDIR();

}  // namespace frame
