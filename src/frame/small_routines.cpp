/*
 * Small procedures over the os, form and table layers: trimming and changing folders, testing
 * drive kinds by their DRIVETYPE code, setting a form's background picture, showing a module-lock
 * notice and closing one work area while keeping the current selection.
 */
#include "frame/small_routines.h"

#include "dbf/xbase.h"
#include "forms/message_box.h"
#include "kit/form_runner.h"
#include "kit/gui_settings.h"
#include "os/files.h"
#include "runtime/compare.h"
#include "runtime/text.h"
#include "runtime/variables.h"

namespace frame {

std::string PFADWAND(std::string_view wandpfad) {
    // Drops the last character, so "C:\QOR\" becomes "C:\QOR".
    return rt::LEFT(wandpfad, static_cast<long>(wandpfad.size()) - 1);
}

rt::Value CHDIR(std::string_view changepfad) {
    rt::Frame f("CHDIR");
    int code = os::DIRCHANGE(changepfad);
    // clv picks the result's type: a logical when set, the raw change code otherwise.
    if (rt::get("clv").truthy()) return code >= 0;
    return code;
}

bool ISFLOPPY(std::string_view islw) {
    return os::DRIVETYPE(islw) == 1 || os::DRIVETYPE(islw) == 2;
}

bool ISFIXED(std::string_view islw) { return os::DRIVETYPE(islw) == 3; }

bool ISDRIVE(std::string_view islw) { return os::DRIVETYPE(islw) > 0 && os::DRIVETYPE(islw) < 4; }

bool ISDIR() { return true; }
bool BEEP() { return true; }
bool ISPRUEF() { return true; }

bool CBITMAP() {
    rt::Frame f("CBITMAP");
    rt::Value opts = rt::get("GetOptions");
    // Without an options array long enough to hold the Bitmap element nothing is changed, and the
    // result is still true.
    if (!opts.is_array() || opts.array()->size() < static_cast<std::size_t>(kit::option::Bitmap)) return true;
    // The program carries no bitmap of its own: without the picture file the
    // background stays the kit's (NIL).
    kit::option_at(opts.array(), kit::option::Bitmap) = os::FILE("d:\\qor\\hintergrund.jpg")
                              ? kit::DC_GETBITMAP("d:\\qor\\hintergrund.jpg")
                              : rt::Value();
    return true;
}

bool MODULSPERRE(std::optional<rt::Value> msg) {
    rt::Frame f("MODULSPERRE");
    rt::Value text = msg ? *msg : rt::Value("Modul wird überarbeitet "_cp);
    rt::assign("wnr", "S9014   ");
    forms::NBOX(6, rt::get("wnr"), 1, {text});
    return true;
}

bool CLOSEDATEI(const rt::Value& dselect) {
    rt::Frame f("CLOSEDATEI");
    // The current area is remembered and selected again so the caller keeps its selection; when
    // dselect was that area, it is now empty.
    int sel = db::SELECT();
    db::DBSELECTAREA(dselect);
    db::DBCLOSEAREA();
    db::DBSELECTAREA(sel);
    return true;
}

}  // namespace frame
