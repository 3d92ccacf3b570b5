#include "capture/transfer_path.h"

#include <cerrno>
#include <filesystem>

#include "os/drives.h"
#include "runtime/compare.h"
#include "runtime/cp850.h"
#include "runtime/error.h"
#include "runtime/text.h"
#include "runtime/variables.h"

namespace capture {

std::string transfer_path() {
    std::string pfad = rt::ALLTRIM(rt::mvar("transpfad").text());
    rt::assign("transpfad", pfad);
    std::string lw = rt::mvar("translw").text();
    std::string weg = rt::eq(rt::LEFT(pfad, 1), "\\") ? lw + ":" + pfad : lw + ":\\" + pfad;
    if (rt::ne(rt::RIGHT(weg, 1), "\\")) weg += "\\";
    return weg;
}

os::ResolvedPath check_transfer_folder(const std::string& datei, const std::string& operation) {
    os::ResolvedPath aufgeloest(datei);  // a drive not there throws here
    std::filesystem::path ordner = aufgeloest.path.parent_path();
    std::error_code ec;
    if (std::filesystem::is_directory(ordner, ec)) return aufgeloest;
    std::string dos = datei.substr(0, datei.find_last_of('\\') + 1);
    throw rt::Error("Verzeichnis " + dos + " (" + rt::from_utf8(ordner.string()) + ") ist nicht vorhanden", operation,
                    datei, ENOTDIR, true);
}

}  // namespace capture
