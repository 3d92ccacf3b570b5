#include "capture/emptying.h"

#include <string>

#include "capture/transfer_path.h"
#include "capture/transfer_table.h"
#include "dbf/xbase.h"
#include "forms/form_entries.h"
#include "forms/form_loops.h"
#include "frame/netopen.h"
#include "frame/table_areas.h"
#include "runtime/compare.h"
#include "runtime/variables.h"

namespace capture {

namespace {

struct Leeren {
    const char* proc;
    std::string titel;
    std::string frage;
    int area;
    std::string table;
    bool transfer;  // the table lies on the transfer path, not in expfad
};

// Opens the table for the emptying; the result of the opening goes into netstatus. A
// transfer table that could not be opened leaves the work area empty, so nothing is emptied,
// and netstatus as it was, so a later "Objekte Leeren" still works.
void open_table(const Leeren& l, const std::string& pfad) {
    if (l.transfer)
        open_transfer_table(pfad);
    else
        rt::assign("netstatus",
                   frame::NETOPEN(l.table, "E", 1, static_cast<int>(rt::mvar("netdf").num()), pfad, {l.table}));
}

bool leeren(const Leeren& l) {
    rt::Frame f(l.proc);
    rt::Array liste = rt::array();
    rt::assign("titelzeile", l.titel);
    rt::PRIVATE("lzantwort", "J");

    forms::add_text(liste, l.frage, 3, 5);
    forms::add_input(liste, "lzantwort", 3 + rt::mvar("hz").num(), 58, "!", forms::valid_jn("lzantwort"));
    rt::assign("lStatus", forms::READGUI(liste, rt::mvar("titelzeile")));

    if (!rt::mvar("lStatus").truthy() || rt::mvar("esca").truthy()) {
        rt::assign("esca", true);
        return true;
    }
    std::string pfad = rt::mvar("expfad").text();
    if (l.transfer) {
        rt::PRIVATE("kimpfad", transfer_path());
        pfad = rt::mvar("kimpfad").text();
    }
    if (rt::eq(rt::mvar("lzantwort"), "J")) {
        db::DBSELECTAREA(l.area);
        if (!db::USED()) open_table(l, pfad);
        if (rt::mvar("netstatus").truthy() && db::USED()) db::DBZAP();
    }
    return true;
}

}  // namespace

bool KDOBLEER() {
    return leeren({"KDOBLEER", "Erfassungsdatei leeren   ",
                   "Soll die Erfassungsliste komplett geleert werden J/N ", frame::kCaptureArea, "exkdobjekt", false});
}

bool TRANSFERLEER() {
    // "Sollen die Transferliste" as the suite's other programs ask it.
    return leeren({"TRANSFERLEER", "Transferdatei leeren   ",
                   "Sollen die Transferliste komplett geleert werden J/N ", frame::kTransferArea, "xkdobjekt", true});
}

}  // namespace capture
