// Small callable procedures for paths, folders and drives, the background picture of a
// form, the notice for a module under revision and the closing of one work area.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace frame {

// The text without its last character.
std::string PFADWAND(std::string_view wandpfad);
// Changes the current folder (os::DIRCHANGE). While clv is true the result is a logical
// (false for a negative change code), otherwise the change code itself.
rt::Value CHDIR(std::string_view changepfad);
// Drive kinds by os::DRIVETYPE: 1 and 2 floppy kinds, 3 fixed disk.
bool ISFLOPPY(std::string_view islw);
bool ISFIXED(std::string_view islw);
bool ISDRIVE(std::string_view islw);
// Fixed answers.
bool ISDIR();
bool BEEP();
bool ISPRUEF();
// Sets element 25 (background picture) of the options list visible as GetOptions.
bool CBITMAP();
// Notice "Modul wird überarbeitet " (or msg) under the form number "S9014   " for 6 seconds.
bool MODULSPERRE(std::optional<rt::Value> msg = std::nullopt);
// Closes the table of one work area and selects the area selected before.
bool CLOSEDATEI(const rt::Value& dselect);

}  // namespace frame
