// The error box of the standard error handler: the kit installs it as the os layer's
// error presenter. It shows the error's description, operation and file, with the buttons
// "Wiederholen" and "Abbrechen" when the operation can be tried again, else "Abbrechen".
#pragma once

#include "os/error_handler.h"

namespace kit {

os::ErrorChoice error_box(const rt::Error& e, bool retry_possible);
// os::set_error_presenter(error_box).
void install_error_presenter();

}  // namespace kit
