// The transfer path: the drive letter translw, then ":" when the trimmed folder transpfad
// begins with "\" or ":\" otherwise, then the folder, ending in "\". A blank folder means
// the drive's root. Neither drive nor folder is tested; no folder is made.
#pragma once

#include <string>

#include "os/drives.h"

namespace capture {

// Builds the path from the object loop's variables translw and transpfad; transpfad is
// trimmed in place, as every builder of the path does.
std::string transfer_path();

// Resolves a file on the transfer path and checks that its drive and folder are there on
// this machine; returns the resolution, for the steps that go on with the file. When not,
// throws an rt::Error that can be retried and says where they point:
//     Laufwerk A: (/media/usb-stick) ist nicht vorhanden
//     Verzeichnis A:\OUT\ (/media/usb-stick/OUT) ist nicht vorhanden
// so the user can plug in the stick or make the folder and try again. operation names the
// step for the error box and the log.
os::ResolvedPath check_transfer_folder(const std::string& datei, const std::string& operation);

}  // namespace capture
