#include "capture/eximport.h"

#include <utility>
#include <vector>

#include "capture/controlling_order.h"
#include "capture/transfer_path.h"
#include "capture/transfer_table.h"
#include "dbf/xbase.h"
#include "forms/message_box.h"
#include "frame/record_locks.h"
#include "frame/table_areas.h"
#include "runtime/compare.h"
#include "runtime/error.h"
#include "runtime/variables.h"
#include "tables/capture_layouts.h"

namespace capture {

std::vector<std::string> import_fields() {
    std::vector<std::string> felder;
    for (const tables::DeviceGroup& gruppe : tables::kDeviceGroups)
        felder.insert(felder.end(), gruppe.begin(), gruppe.end());
    felder.push_back("INFO");
    return felder;
}

namespace {

void meldung(const std::string& text) { forms::NBOX(rt::mvar("wz"), rt::mvar("wnr"), 1, {text}); }

}  // namespace

bool EXIMPORT() {
    rt::Frame f("EXIMPORT");
    rt::PRIVATE("kimpfad", transfer_path());
    rt::PRIVATE("quelldat", "xkdobjekt");
    rt::PRIVATE("oneu", false);
    const std::string kimpfad = rt::mvar("kimpfad").text();
    const std::string persnrstr = rt::mvar("persnrstr").text();
    const std::string key = persnrstr + rt::mvar("obnrdf").text();

    db::DBSELECTAREA(frame::kCaptureArea);
    db::DBSEEK(key);
    if (!db::FOUND()) {
        if (!frame::ADDREC()) {
            meldung("Satz kann nicht eingelesen werden   ");
            return false;
        }
        db::fput("PERSNR", persnrstr);
        db::fput("OBNR", key);
        // the new object's key goes to the file and its index now: after a crash the next
        // run finds the object instead of appending it again
        db::DBCOMMIT();
    } else if (!frame::RECLOCK()) {
        meldung("Satz kann nicht eingelesen werden   ");
        return false;
    }

    if (!rt::eq(rt::mvar("itrans"), "J")) return true;

    db::DBSELECTAREA(frame::kTransferArea);
    // The table opened by an earlier import (or emptying) is used, whatever drive and
    // folder this object form names.
    if (!db::USED()) {
        // Without its index the table is of no use for the seek: it is closed again, so
        // that a later import can try anew.
        if (!open_transfer_table(kimpfad) || !has_controlling_order(frame::kTransferArea)) {
            db::DBCLOSEAREA();
            db::DBSELECTAREA(frame::kCaptureArea);
            return true;
        }
    }

    // The transfer record is read whole before the capture record is written, so a damaged
    // transfer table leaves the capture record as it was. A field that either table lacks
    // (an older layout) is left out.
    std::vector<std::pair<std::string, rt::Value>> werte;
    try {
        db::DBSEEK(key);
        if (!db::FOUND()) {
            rt::assign("oneu", true);
            meldung(" Satz in Quelldatei nicht vorhanden     ");
            db::DBSELECTAREA(frame::kCaptureArea);
            return true;
        }
        for (const std::string& feld : import_fields()) {
            if (db::FIELDPOS(feld) == 0) continue;
            werte.emplace_back(feld, db::fget(feld));
        }
    } catch (const rt::Error& e) {
        db::DBSELECTAREA(frame::kCaptureArea);
        if (!e.presented) meldung("Transferdatei " + kimpfad + "xkdobjekt.dbf: " + e.description());
        return true;
    }

    db::DBSELECTAREA(frame::kCaptureArea);
    for (const auto& [feld, wert] : werte) {
        if (db::FIELDPOS(feld) != 0) db::fput(feld, wert);
    }
    db::DBCOMMIT();
    meldung("Objektanlagen in KD-Objekt " + db::fget("OBNR").text() + " eingelesen");
    return true;
}

}  // namespace capture
