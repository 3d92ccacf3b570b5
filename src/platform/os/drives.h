// Drive letters on Linux. A data root holds one folder per drive letter (drive C is
// <root>/c); the file "drives.conf" in the data root can point a letter elsewhere:
//
//     # letter = folder [removable]
//     A = /media/usb-stick removable
//
// A drive exists when its folder (the one the file names, else the default) is there; an
// entry without a folder ("A =") makes the drive an error that says so (drives_conf.h).
// Paths are written the Windows way ("C:\qor\user.dbf", "\QOR", "qor\data"): backslash (or
// slash) separated, resolved component by component without regard to case (an exact match
// wins), relative paths against the current folder of the drive, ".." never above the root.
// The current drive and each drive's current folder live here; the process's working
// directory is never changed. At start the current drive is C and its folder the root.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace os {

// Sets the data root and reads its drives.conf; the current drive becomes C with the root
// as its current folder. The root is $QOR_DATA when set, else ~/.local/share/qor-anlagen.
void init_drives(const std::filesystem::path& root);
std::filesystem::path default_data_root();
std::filesystem::path data_root();

// A Windows path split into drive letter (upper case) and an absolute folder path
// ("\QOR\USER.DBF"), ".." and "." resolved. Throws rt::Error for a bad or unknown drive
// and for a path with a NUL character.
struct DosPath {
    char drive = 'C';
    std::string path;  // always begins with "\"
};
DosPath parse_dos_path(std::string_view dos);

// The Linux path for a Windows path. Existing components are found without regard to case;
// missing ones keep the case they were named with.
std::filesystem::path resolve(std::string_view dos);

// The name of the entry of a folder that a component of a Windows path (code page 850)
// names: the exact name when there is one, else the first by byte order whose name matches
// without regard to case; "" when none does.
std::string entry_named(const std::filesystem::path& folder, std::string_view name);

// A Windows path with the Linux path it resolved to. Steps that check a file and then open
// it take one resolution, so they name the same file and search its folders once.
struct ResolvedPath {
    explicit ResolvedPath(std::string_view dos_name) : dos(dos_name), path(resolve(dos_name)) {}
    ResolvedPath(std::string dos_name, std::filesystem::path resolved)
        : dos(std::move(dos_name)), path(std::move(resolved)) {}
    std::string dos;             // as written, "E:\transfer\xkdobjekt.dbf"
    std::filesystem::path path;  // resolve(dos)
};
// A file in the folder of one resolved already (an index beside its table): the name is
// looked up there as resolve() would, the folder is not resolved again, so both files come
// from the same folder even when its written name would now find another.
ResolvedPath beside(const ResolvedPath& file, std::string_view name);

// The name the program wrote for a path it had resolved: "A:\OUT\xkdobjekt.dbf" as typed,
// with the drive letter in capitals and "." and ".." resolved. A file in a folder that was
// resolved so has the folder's name and its own (a memo file beside its table); any other
// path has none ("").
std::string dos_name(const std::filesystem::path& p);

// Whether a folder is there: 0 when it is, else the OS code of what stands in the way,
// ENOENT (2) where it or a folder above it does not exist, ENOTDIR (20) where a file stands
// in its place or on its way.
int folder_missing(const std::filesystem::path& folder);

// The folder a drive letter stands for. When that folder is not there (a stick not plugged
// in) it throws an rt::Error that names the folder, carries folder_missing's code and can
// be retried; for an entry of drives.conf without a folder, an rt::Error with the remedy.
std::filesystem::path drive_folder(char letter);
// The folder a drive letter points to, whether it is there or not; empty for an entry of
// drives.conf without a folder.
std::filesystem::path drive_path(char letter);
bool drive_exists(char letter);
bool drive_removable(char letter);

char current_drive();
void set_current_drive(char letter);
// The current folder of a drive, "\" or "\QOR\DATA" (without trailing backslash but the root).
std::string current_folder(char letter);
void set_current_folder(char letter, std::string folder);

}  // namespace os
