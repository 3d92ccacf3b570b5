// The first start on a workstation without an installation. An installation is the device
// table on drive C (C:\qor\geraete.dbf); without it the run would stop at its first table
// with an error box that says nothing of what to do. Instead a form says that no
// installation was found where drive C points and offers the ways on: name the folder of an
// existing installation (the file server's share; drive C is then pointed there in
// drives.conf), set up a demo installation where drive C points (the tables anlagen-setup
// makes), set the drive letters (drive_dialog.h), or end. Nothing is made or written
// before the user chooses.
#pragma once

namespace program {

// True when drive C holds an installation.
bool installation_found();
// Runs the form while there is no installation: true once there is one (at once when there
// was one), false when the user ends.
bool first_start();

}  // namespace program
