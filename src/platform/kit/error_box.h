// The error box of the standard error handler: the kit installs it as the os layer's
// error presenter. In the application window's font and title it shows what failed in the
// user's words (the step, the description, the file), never the operation's internal name
// (that goes to the error log), with the buttons "Wiederholen" and "Abbrechen" when the
// operation can be tried again, else "Abbrechen" and where the error log lies.
#pragma once

#include "os/error_handler.h"

namespace kit {

os::ErrorChoice error_box(const rt::Error& e, bool retry_possible);
// os::set_error_presenter(error_box).
void install_error_presenter();

}  // namespace kit
