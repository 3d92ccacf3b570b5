// The mapping file drives.conf in the data root, one entry a line; blank lines and lines
// beginning with "#" are comments:
//
//     # letter = folder [removable]
//     A = /media/usb-stick removable
//
// A relative folder lies under the data root; a letter named twice takes its last entry.
// An entry without a folder ("A =") points nowhere: drives.h refuses such a drive with a
// message rather than taking it for the data root.
// A rewrite changes the entries of the letters it is given and keeps every other line as
// it stands. It writes beside the file, makes that durable and renames it over the old
// one, so a crash leaves the old file or the new one, never a part of either.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace os {

struct DriveEntry {
    char letter = 'C';       // upper case
    std::string folder;      // as written (UTF-8); empty for an entry that names none
    bool removable = false;
};

// The entries of a drives.conf text, in the order of their lines.
std::vector<DriveEntry> parse_drive_entries(std::string_view text);
// The entries of root/drives.conf (none when there is no such file).
std::vector<DriveEntry> read_drive_entries(const std::filesystem::path& root);

// The line of an entry: "A = /media/usb-stick removable".
std::string drive_entry_line(const DriveEntry& e);

// Writes root/drives.conf with these entries: a letter's last line is replaced, a letter
// without one gets a line at the end; the data root is made when it is not there. A
// failure throws rt::Error naming the file and leaves the old file as it was.
void write_drive_entries(const std::filesystem::path& root, const std::vector<DriveEntry>& changes);

}  // namespace os
