/*
 * Turns a typed folder into a path and judges whether it can serve as a drive folder, returning a
 * refusal text (empty when accepted) and a short state for the form.
 */
#include "program/folder_check.h"

#include <cerrno>

#include "dbf/file_system.h"
#include "dbf/mount_kind.h"
#include "dbf/xbase.h"
#include "os/drives.h"
#include "runtime/cp850.h"
#include "runtime/error.h"

namespace fs = std::filesystem;

namespace program {

fs::path typed_path(const std::string& folder) {
    std::string utf8 = rt::to_utf8(folder);
    while (utf8.size() > 1 && utf8.back() == '/') utf8.pop_back();
    return fs::path(utf8).lexically_normal();
}

FolderCheck check_folder(const std::string& folder, bool removable, const fs::path& known) {
    if (folder.empty()) return {"Bitte einen Ordner angeben.", "ohne Ordner"};
    if (folder[0] != '/')
        return {"Bitte den Ordner mit vollem Pfad angeben, beginnend mit /: " + folder, "kein voller Pfad"};
    // A known path is checked as given, without converting the typed text back from the code page.
    const fs::path path = known.empty() ? typed_path(folder) : known;
    // Existence is tested first, then a mount where tables may not lie is refused, and only then
    // is the mount kind shown.
    if (const int err = os::folder_missing(path)) {
        // a stick that is not plugged in has no folder yet
        if (removable && err == ENOENT) return {{}, "nicht eingesteckt"};
        if (err == ENOENT) return {"Der Ordner " + folder + " ist nicht vorhanden.", "nicht vorhanden"};
        if (err == ENOTDIR) return {folder + " ist kein Ordner.", "kein Ordner"};
        return {"Der Ordner " + folder + " ist nicht erreichbar (Betriebssystem-Code " + std::to_string(err) + ").",
                "nicht erreichbar"};
    }
    try {
        db::refuse_unsafe_mount(path, "DRIVE");
    } catch (const rt::Error& e) {
        return {e.description(), "keine Tabellen"};
    }
    const db::Mount m = db::file_system().mount(path);
    switch (m.kind) {
        case db::MountKind::nfs:
        case db::MountKind::smb: return {{}, "Netzfreigabe (" + m.type + ")"};
        case db::MountKind::other: return {{}, "gemeinsamer Ordner (" + m.type + ")"};
        default: return {{}, "vorhanden"};
    }
}

}  // namespace program
