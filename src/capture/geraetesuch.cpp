#include "capture/geraetesuch.h"

#include "capture/controlling_order.h"
#include "dbf/xbase.h"
#include "frame/table_areas.h"
#include "runtime/compare.h"
#include "runtime/text.h"
#include "runtime/variables.h"

namespace capture {

bool GERAETESUCH(const std::string& nummer) {
    rt::Frame f("GERAETESUCH");
    db::DBSELECTAREA(frame::kDeviceArea);
    // A device table that could not be opened with its index (the user gave up at the
    // lock prompt, or the index is missing) counts as one without this column: the inputs
    // of columns 1 to 4 still come, unlabelled, and the capture goes on.
    bool belegt = false;
    if (has_controlling_order(frame::kDeviceArea) && db::DBSEEK(nummer) && db::FOUND()) {
        const rt::Value titel = db::fget("TITEL");
        belegt = !rt::eq(rt::UPPER(rt::ALLTRIM(titel.text())), "LEER") && !rt::eq(titel, rt::SPACE(20));
    }
    if (belegt) {
        for (int k = 1; k <= 6; ++k)
            rt::assign("feld" + std::to_string(k) + "df", db::fget("FELD" + std::to_string(k)));
        rt::assign("feld0df", db::fget("TITEL"));
        rt::assign("leer", false);
    } else {
        for (int k = 0; k <= 6; ++k) rt::assign("feld" + std::to_string(k) + "df", rt::SPACE(10));
        rt::assign("leer", true);
    }
    db::DBSELECTAREA(frame::kCaptureArea);
    return true;
}

}  // namespace capture
