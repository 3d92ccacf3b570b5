#include "frame/setres.h"

#include "dbf/xbase.h"
#include "frame/netopen.h"
#include "os/command.h"
#include "os/files.h"
#include "runtime/compare.h"
#include "runtime/text.h"
#include "runtime/variables.h"

namespace frame {

std::optional<std::string> setres_parameters(std::string_view v725) {
    std::string feld = rt::ALLTRIM(v725);
    if (feld.empty()) return std::nullopt;
    long komma = rt::AT(",", feld);
    if (komma == 0) return std::nullopt;
    // Inexact comparison: J, j, Ja and JN all ask for the tool.
    if (!rt::eq(rt::UPPER(rt::LEFT(feld, komma - 1)), "J")) return std::nullopt;
    std::string rest = rt::SUBSTR(feld, komma + 1);
    long komma2 = rt::AT(",", rest);
    std::string argumente = komma2 > 0 ? rt::LEFT(rest, komma2 - 1) : std::string();
    return "/C " + std::string("c:\\qor\\setres ") + argumente;
}

bool SETRES_BLOCK() {
    if (!os::FILE("c:\\qor\\setres.exe")) return true;
    db::DBSELECTAREA(80);
    if (os::FILE("C:\\qor\\user.dbf")) {
        if (!NETOPEN("user", "E", 0, static_cast<int>(rt::mvar("netdf").num()), "C:\\QOR")) return false;
        rt::Value v725 = db::Eof() ? rt::Value("") : db::fget("v725");
        if (auto params = setres_parameters(v725.is_text() ? v725.text() : std::string())) {
            // The os command processor runs the tool with an argument vector and waits.
            os::RUNSHELL(*params);
        }
    }
    db::DBCLOSEAREA();
    return true;
}

}  // namespace frame
