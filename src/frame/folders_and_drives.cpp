/*
 * Shapes folder texts and wraps the operating-system folder and drive queries.
 */
#include "frame/folders_and_drives.h"

#include "os/files.h"
#include "runtime/compare.h"
#include "runtime/text.h"
#include "runtime/variables.h"

namespace frame {

std::string PFADWAND(std::string_view wandpfad) {
    // Drops the last character, so "C:\qor\" becomes "C:\qor".
    return rt::LEFT(wandpfad, static_cast<long>(wandpfad.size()) - 1);
}

std::string CDSLASH(std::string_view wpfad) {
    std::string p = rt::ALLTRIM(wpfad);
    if (rt::ne(rt::RIGHT(p, 1), "\\")) p += "\\";
    // Examples: "qor" becomes "\qor\", while "C:qor" keeps its drive and becomes "C:qor\".
    if (rt::ne(rt::LEFT(p, 1), "\\") && rt::ne(rt::SUBSTR(p, 2, 1), ":")) p = "\\" + p;
    return p;
}

rt::Value CHDIR(std::string_view changepfad) {
    rt::Frame f("CHDIR");
    int code = os::DIRCHANGE(changepfad);
    // clv is read at each call, so the kind of result can change during a run.
    if (rt::get("clv").truthy()) return code >= 0;
    return code;
}

bool ISFLOPPY(std::string_view islw) {
    return os::DRIVETYPE(islw) == 1 || os::DRIVETYPE(islw) == 2;
}

bool ISFIXED(std::string_view islw) { return os::DRIVETYPE(islw) == 3; }

bool ISDRIVE(std::string_view islw) { return os::DRIVETYPE(islw) > 0 && os::DRIVETYPE(islw) < 4; }

bool ISDIR() { return true; }

}  // namespace frame
