#include "table_errors.h"

#include <cerrno>

#include "runtime/cp850.h"
#include "runtime/error.h"

namespace db {

std::string file_text(const std::filesystem::path& file) { return rt::from_utf8(file.string()); }

void damaged(const std::filesystem::path& file, std::string_view what) {
    throw rt::Error("Datei ist beschädigt: "_cp + std::string(what) + " (" + file_text(file) + ")", "DBF",
                    file_text(file));
}

void io_error(std::string_view operation, const std::filesystem::path& file, int err, bool can_retry) {
    std::string text;
    switch (err) {
        case ENOENT: text = "Datei nicht gefunden"_cp; break;
        case ENOTDIR: text = "Verzeichnis nicht gefunden"_cp; break;
        case EACCES:
        case EPERM: text = "Zugriff verweigert"_cp; break;
        case ENOSPC: text = "Datenträger voll"_cp; break;
        case EROFS: text = "Datenträger ist schreibgeschützt"_cp; break;
        case EBUSY:  // a file server's sharing violation
        case ETXTBSY: text = "Datei wird von einem anderen Programm benutzt"_cp; break;
        default: text = "Dateifehler"_cp; break;
    }
    throw rt::Error(text + " (" + file_text(file) + ")", std::string(operation), file_text(file), err, can_retry);
}

void in_use(std::string_view operation, const std::filesystem::path& file) {
    std::string text = "Datei wird von einem anderen Programm benutzt ("_cp;
    text += file_text(file);
    text += ')';
    throw rt::Error(std::move(text), std::string(operation), file_text(file), EACCES, true);
}

void usage_error(std::string_view operation, std::string description, const std::filesystem::path& file) {
    throw rt::Error(std::move(description), std::string(operation), file_text(file));
}

}  // namespace db
