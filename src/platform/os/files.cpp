/*
 * Answers the drive and folder queries through drives.h, which maps letters and Windows paths to
 * Linux paths and holds the current drive and folder. FILE, DIRMAKE and DIRCHANGE turn a bad drive
 * into a return value instead of letting the rt::Error through.
 */
#include "os/files.h"

#include <sys/statvfs.h>
#include <sys/vfs.h>

#include <cerrno>
#include <filesystem>

#include "os/drives.h"
#include "runtime/error.h"

namespace fs = std::filesystem;

namespace os {

std::string CURDRIVE() { return std::string(1, current_drive()); }

double DISKSPACE() {
    struct statvfs st {};
    fs::path p = drive_folder(current_drive());
    // A failing statvfs reports 0 free bytes. The free space is the count of blocks open to
    // unprivileged users times the fragment size.
    if (statvfs(p.c_str(), &st) != 0) return 0;
    return static_cast<double>(st.f_bavail) * static_cast<double>(st.f_frsize);
}

int DRIVETYPE(std::string_view drive) {
    if (drive.empty()) return 0;
    char letter = drive[0];
    if (!drive_exists(letter)) return 0;
    // A letter marked removable answers 2 without looking at the file system. When statfs fails,
    // the drive counts as fixed.
    if (drive_removable(letter)) return 2;
    struct statfs st {};
    if (statfs(drive_folder(letter).c_str(), &st) == 0) {
        constexpr long kNfs = 0x6969, kSmb = 0x517B, kCifs = static_cast<long>(0xFF534D42), kSmb2 = 0xFE534D42;
        long t = static_cast<long>(st.f_type);
        if (t == kNfs || t == kSmb || t == kCifs || t == kSmb2) return 4;
    }
    return 3;
}

bool FILE(std::string_view name) {
    try {
        std::error_code ec;
        return fs::is_regular_file(resolve(name), ec);
    } catch (const rt::Error&) {
        return false;  // an unknown drive holds no file
    }
}

bool FILE(const ResolvedPath& name) {
    std::error_code ec;
    return fs::is_regular_file(name.path, ec);
}

int DIRMAKE(std::string_view folder) {
    fs::path p;
    try {
        p = resolve(folder);
    } catch (const rt::Error&) {
        return -3;
    }
    std::error_code ec;
    if (fs::create_directory(p, ec)) return 0;
    // create_directory also fails for a folder that is already there. In that case the parent
    // exists, and the result is -5.
    if (!fs::exists(p.parent_path())) return -3;
    return -5;
}

int DIRCHANGE(std::string_view folder) {
    try {
        DosPath dp = parse_dos_path(folder);
        std::error_code ec;
        // The drive and folder are set only after the folder is found, so a failed change leaves
        // both as they were. The folder stored is the parsed Windows form, not the Linux path.
        if (!fs::is_directory(resolve(folder), ec)) return -3;
        set_current_drive(dp.drive);
        set_current_folder(dp.drive, dp.path);
        return 0;
    } catch (const rt::Error&) {
        return -3;
    }
}

std::string CURDIR() {
    std::string f = current_folder(current_drive());
    return f.size() > 1 ? f.substr(1) : std::string();
}

}  // namespace os
