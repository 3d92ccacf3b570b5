// Drive and folder services of the platform, on the drive map of drives.h.
#pragma once

#include <string>
#include <string_view>

#include "os/drives.h"

namespace os {

// Letter of the current drive ("C").
std::string CURDRIVE();
// Free bytes on the current drive.
double DISKSPACE();
// Kind of a drive ("A", "A:" or "A:\"): 0 no such drive, 2 removable (a letter marked
// "removable" in drives.conf, e.g. a USB stick; the floppy kinds are 1 and 2), 3 fixed
// disk, 4 network share (NFS, SMB/CIFS).
int DRIVETYPE(std::string_view drive);
// True when the file exists (name with folder and extension).
bool FILE(std::string_view name);
bool FILE(const ResolvedPath& name);
// Creates one folder: 0 on success, a negative code otherwise (-3 parent missing,
// -5 access denied or already there).
int DIRMAKE(std::string_view folder);
// Makes a folder the current one of its drive (and that drive the current drive):
// 0 on success, -3 when the folder does not exist.
int DIRCHANGE(std::string_view folder);
// The current folder of the current drive, without drive and leading backslash ("QOR\DATA").
std::string CURDIR();

}  // namespace os
