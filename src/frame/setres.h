// The screen-resolution tool block of the start: when "c:\qor\setres.exe" and the local
// user table "C:\qor\user.dbf" exist and the user table's field v725 reads "J,arguments,..."
// the tool runs with those arguments. It runs through the command processor of the os
// layer with an argument vector: the field's text never reaches a shell.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace frame {

// The command processor's parameter text for a v725 switch ("/C c:\qor\setres " + the
// argument text), or nothing when the switch does not ask for the tool.
std::optional<std::string> setres_parameters(std::string_view v725);

// The block itself (work area 80 stays selected). False when the user table could not be
// opened: the run then ends.
bool SETRES_BLOCK();

}  // namespace frame
