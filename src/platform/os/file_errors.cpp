/*
 * Builds the platform's file errors. meaning maps an errno to a code page 850 text, and path_text
 * and path_name name the path through dos_name, with the Linux path beside it or instead of it.
 * file_error and check_folder throw the resulting rt::Error.
 */
#include "os/file_errors.h"

#include <cerrno>

#include "os/drives.h"
#include "runtime/cp850.h"
#include "runtime/error.h"

namespace fs = std::filesystem;

namespace os {

namespace {
// Linux paths are UTF-8, while the error texts are code page 850.
std::string linux_text(const fs::path& p) { return rt::from_utf8(p.string()); }

// What an OS code means to the user.
std::string meaning(int err) {
    switch (err) {
        case ENOENT: return "Datei nicht gefunden"_cp;
        case ENOTDIR: return "Verzeichnis nicht gefunden"_cp;
        case EACCES:
        case EPERM: return "Zugriff verweigert"_cp;
        case ENOSPC: return "Datenträger voll"_cp;
        case EROFS: return "Datenträger ist schreibgeschützt"_cp;
        case EBUSY:  // a file server's sharing violation
        case ETXTBSY: return "Datei wird von einem anderen Programm benutzt"_cp;
        default: return "Dateifehler"_cp;
    }
}
}  // namespace

std::string path_text(const fs::path& file) {
    const std::string dos = dos_name(file);
    return dos.empty() ? linux_text(file) : dos + " (" + linux_text(file) + ")";
}

std::string path_name(const fs::path& file) {
    const std::string dos = dos_name(file);
    return dos.empty() ? linux_text(file) : dos;
}

void file_error(std::string_view operation, const fs::path& file, int err, bool can_retry) {
    file_error(meaning(err), operation, file, err, can_retry);
}

void file_error(std::string what, std::string_view operation, const fs::path& file, int err, bool can_retry) {
    throw rt::Error(what + ": " + path_text(file), std::string(operation), path_name(file), err, can_retry);
}

void check_folder(const fs::path& file, std::string_view operation) {
    const fs::path folder = file.parent_path();
    // A bare file name has no folder to check.
    if (folder.empty()) return;
    const int err = folder_missing(folder);
    if (!err) return;
    std::string dos = dos_name(folder);
    // The folder name gets a trailing backslash, so "A:\OUT" reads "A:\OUT\". A drive root "A:\"
    // already has one.
    if (!dos.empty() && dos.back() != '\\') dos += '\\';
    const std::string named = dos.empty() ? linux_text(folder) : dos + " (" + linux_text(folder) + ")";
    // This error always allows a retry, since the folder can be made or the medium plugged in
    // outside the program.
    throw rt::Error("Verzeichnis " + named + " ist nicht vorhanden", std::string(operation), path_name(file), err, true);
}

}  // namespace os
