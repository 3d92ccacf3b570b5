#include "capture/obinfo.h"

#include "dbf/xbase.h"
#include "forms/memo/memo_edit.h"
#include "frame/table_areas.h"
#include "runtime/text.h"
#include "runtime/variables.h"

namespace capture {

bool OBINFO() {
    rt::Frame f("OBINFO");
    // Always the capture record: "Transfer leeren" may have left work area 99 selected.
    const rt::Value erfassung = frame::kCaptureArea;
    const std::string titel = "Detailinformation zum Objekt " + db::fget(erfassung, "OBNR").text() + " " +
                              db::fget(erfassung, "OBBEZ").text();
    std::string text = forms::DC_GUIMEMOEDIT({db::fget(erfassung, "INFO"), 10, 3, rt::mvar("wrow").num() - 4, 80, true,
                                              false, 80, 75, 0, 0, 0, 0, titel});
    // The editor gives back the initial text when cancelled, so INFO is written in every case.
    db::fput(erfassung, "INFO", rt::HARDCR(text));
    // a saved note goes to the files at once, not when the record is left
    const int vorher = db::SELECT();
    db::DBSELECTAREA(29);
    db::DBCOMMIT();
    db::DBSELECTAREA(vorher);
    return true;
}

}  // namespace capture
