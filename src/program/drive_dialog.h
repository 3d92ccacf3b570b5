// The drive letters of this workstation in a form, so that no one has to edit drives.conf:
// each letter that drives.conf names or that has its folder under the data root (drive C
// always) with the folder it points to, whether it is a removable medium, and how that
// folder stands; a row for a new letter. The user changes folders and marks and adds a
// letter. A changed folder is checked as it is left: it must be given with its full path
// and be there (a removable medium's may be missing while it is not plugged in), and a
// folder on a mount where tables may not lie is refused at once, with the remedy.
// "Speichern" writes the changed letters to drives.conf (os/drives_conf.h: the other lines
// stay as they are) and reads the drives anew; "Abbrechen" and Esc write nothing.
#pragma once

namespace program {

// Runs the form; true when it wrote drives.conf.
bool drive_dialog();

}  // namespace program
