/*
 * Builds the transfer path from the drive and folder variables, and checks a file's drive and
 * folder before the transfer steps use it.
 */
#include "capture/transfer_path.h"

#include "os/drives.h"
#include "os/file_errors.h"
#include "runtime/compare.h"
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
    os::check_folder(aufgeloest.path, operation);
    return aufgeloest;
}

}  // namespace capture
