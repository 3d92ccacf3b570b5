/*
 * Closes the transfer table, then either exports and indexes the capture table or just closes it;
 * each branch ends in a five-second message.
 */
#include "capture/transfer_export.h"

#include "capture/transfer_path.h"
#include "dbf/xbase.h"
#include "forms/message_box.h"
#include "frame/table_areas.h"
#include "os/error_handler.h"
#include "runtime/compare.h"
#include "runtime/variables.h"

namespace capture {

void transfer_export() {
    db::DBSELECTAREA(frame::kTransferArea);
    db::DBCLOSEAREA();
    db::DBSELECTAREA(frame::kCaptureArea);

    if (rt::eq(rt::mvar("ctrans"), "J")) {
        rt::assign("transpfad", transfer_path());
        const std::string pfad = rt::mvar("transpfad").text();
        rt::assign("wnr", " ");
        const std::string meldung = "Die Dateien wurden nach " + pfad + " übertragen    "_cp;
        // the engine's export checks the folder first (drive and folder there, with Retry)
        os::retrying([&] { db::DbExport(pfad + "xkdobjekt.dbf"); });
        // Every work area is closed before the copy is opened, so the capture table is no longer
        // open when the index is built.
        db::DBCLOSEALL();
        db::DBSELECTAREA(1);
        os::retrying([&] { db::DBUSEAREA(false, "", pfad + "xkdobjekt.dbf"); });
        os::retrying([&] { db::DBCREATEINDEX(pfad + "xkdobjekt.ntx", "obnr"); });
        db::DBCLOSEAREA();
        forms::NBOX(5, rt::mvar("wnr"), 1, {meldung});
    } else {
        // Without a transfer, the capture table selected above is closed here instead.
        db::DBCLOSEAREA();
        forms::NBOX(5, rt::mvar("wnr"), 1, {"Die Dateien wurden nicht übertragen    "_cp});
    }
}

}  // namespace capture
