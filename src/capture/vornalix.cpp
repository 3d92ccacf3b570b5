/*
 * Runs the object dialog. It opens the capture table and does not start without a controlling
 * order. For each object it shows the object form, runs the device capture form and asks whether
 * another object follows. The loop's state lives in named variables, so each pass resets them
 * before building the form. Cancelling a form returns at once with esca set; only an answer other
 * than J to the last question leads to the export.
 */
#include "capture/vornalix.h"

#include "capture/controlling_order.h"
#include "capture/emptying.h"
#include "capture/pdaterf12.h"
#include "capture/transfer_export.h"
#include "dbf/xbase.h"
#include "forms/form_entries.h"
#include "forms/form_header.h"
#include "forms/form_loops.h"
#include "forms/message_box.h"
#include "frame/help.h"
#include "frame/netopen.h"
#include "frame/table_areas.h"
#include "kit/form_runner.h"
#include "os/files.h"
#include "runtime/compare.h"
#include "runtime/text.h"
#include "runtime/variables.h"

namespace capture {

namespace {

rt::Array get_list() { return rt::mvar("GetList").array(); }

// Builds the object form into GetList: each input sits hz below its label's row, in column c1 or
// c2, which VORNALIX sets on every pass.
void object_form() {
    rt::Array GetList = get_list();
    const double hz = rt::mvar_num("hz");
    const double c1 = rt::mvar_num("c1"), c2 = rt::mvar_num("c2");
    const double knopfzeile = rt::mvar_num("wrow") - 1 - rt::mvar_num("vv");

    forms::add_frame(GetList, rt::Value());
    forms::KOPFLINIE(rt::mvar("w_rahmtext1"), rt::mvar("w_rahmtext2"), rt::mvar("wnr"));

    forms::add_text(GetList, "Kundennummer        ", 8.5, 5);
    // The picture ! turns typed letters to upper case; five of them allow a five-character
    // customer number.
    forms::add_input(GetList, "persnrsuch", 8.5 + hz, c1, "!!!!!");
    forms::add_display(GetList, "kundenname", 8.5, c2);
    forms::set_font(GetList, rt::mvar("textfont1"));
    forms::set_colors(GetList, rt::mvar("color1"), rt::mvar("color2"));

    forms::add_text(GetList, "Objektnummer\u00a0        "_cp, 10, 5);
    forms::set_colors(GetList, rt::mvar("color1"), rt::mvar("color2"));
    forms::add_input(GetList, "obnrdf", 10 + hz, c1, "!!!");
    forms::add_display(GetList, "objektname", 10, 40);
    forms::add_display(GetList, "status", 10, 70);

    // "Erfassungdaten" in both questions, as the suite's other programs write it.
    forms::add_text(GetList, "Sollen Erfassungdaten eingelesen werden J/N     ", 11.5, 5);
    forms::add_input(GetList, "itrans", 11.5 + hz, c2, "!", forms::valid_jn("itrans"));
    forms::add_text(GetList, "Sollen Erfassungdaten übertragen werden J/N     "_cp, 13, 5);
    forms::add_input(GetList, "ctrans", 13 + hz, c2, "!", forms::valid_jn("ctrans"));
    forms::add_text(GetList, "Laufwerk    ", 14.5, 5);
    forms::add_input(GetList, "translw", 14.5 + hz, c1, "!");
    forms::add_text(GetList, "Pfad    ", 16, 5);
    forms::add_input(GetList, "transpfad", 16 + hz, c1);

    forms::add_end_button(GetList, "OK", knopfzeile, 0, rt::mvar("button2"), kit::action::Accept);
    forms::add_end_button(GetList, "Abbruch", knopfzeile, (rt::mvar_num("button2") + 5) * 1, rt::mvar("button2"),
                          kit::action::Cancel);
    // "Leeren" with a capital, unlike "Transfer leeren", as the suite writes this button.
    forms::add_button(GetList, "Objekte Leeren", knopfzeile, (rt::mvar_num("button1") + 5) * 2 + 8, rt::mvar("button2"),
                      [] { KDOBLEER(); });
}

// Adds the single J/N question whose answer, antwort2, decides whether the loop in VORNALIX runs
// again.
void next_object_question() {
    rt::Array GetList = get_list();
    forms::add_text(GetList, rt::mvar("wnr"), 1, 60);
    forms::add_text(GetList, "Noch ein Objekt J/N ", 3, 5);
    forms::add_input(GetList, "antwort2", 3 + rt::mvar_num("hz"), 27, "!", forms::valid_jn("antwort2"));
}

// The capture table must be open with its index: without the order every seek of the
// import fails and each object would be appended again. The loop does not start then.
bool capture_table_usable() {
    if (has_controlling_order(frame::kCaptureArea)) return true;
    db::DBSELECTAREA(frame::kCaptureArea);
    // Open but without its index: the set-up tool builds the missing index.
    const bool index_missing = db::USED();
    // The area is closed in both cases, so the capture work area is left empty when the loop is
    // refused.
    db::DBCLOSEAREA();
    std::vector<rt::Value> lines{"Die Erfassungsdatei exkdobjekt kann nicht bearbeitet werden    ",
                                 "Keine Objekterfassung möglich    "_cp};
    if (index_missing) lines.emplace_back("Den fehlenden Index legt anlagen-setup an    ");
    // The line count follows the list: two lines, or three when only the index is missing.
    forms::NBOX(rt::mvar("wz"), rt::mvar("wnr"), static_cast<int>(lines.size()), lines);
    rt::assign("esca", true);
    return false;
}

}  // namespace

void VORNALIX() {
    rt::Frame f("VORNALIX");
    // Set once: from the second pass on the header shows what the capture form left.
    rt::assign("w_rahmtext1", "Bearbeitung von Objektstammdaten - Kundendienst   ");
    rt::assign("w_rahmtext2", "");
    // Starting with J makes the loop body run at least once.
    rt::assign("antwort2", "J");

    db::DBSELECTAREA(frame::kCaptureArea);
    // Whether the opening worked is judged below by the controlling order, not by netstatus.
    rt::assign("netstatus", frame::NETOPEN("exkdobjekt", "E", 1, static_cast<int>(rt::mvar_num("netdf")),
                                           rt::mvar("expfad").text(), {"exkdobjekt"}));
    if (!capture_table_usable()) return;

    // Not reset per pass: the next object form shows the numbers of the last object.
    rt::assign("persnrsuch", rt::SPACE(5));
    rt::assign("obnrdf", rt::SPACE(3));

    while (rt::eq(rt::mvar("antwort2"), "J")) {
        // A fresh GetList for each pass; PDATERF12 assigns GetList its own entries as well.
        rt::assign("GetList", rt::array());
        rt::assign("wnr", "EX021");
        frame::FHELP(rt::mvar("wnr"));
        rt::assign("objektname", rt::SPACE(30));
        rt::assign("kundenname", rt::SPACE(30));
        rt::assign("status", rt::SPACE(15));
        rt::assign("c1", 25);
        rt::assign("c2", 50);
        rt::assign("ctrans", "J");
        rt::assign("itrans", "J");
        // Each pass proposes the current drive and a blank 30-character folder for the transfer.
        rt::assign("translw", os::CURDRIVE());
        rt::assign("transpfad", rt::SPACE(30));
        rt::assign("persnrstr", "");

        object_form();
        rt::assign("lStatus", forms::READGUI(get_list(), rt::mvar("titelzeile")));
        // A cancelled object form ends the dialog at once: no device form and no export.
        if (!rt::mvar("lStatus").truthy()) {
            rt::assign("esca", true);
            return;
        }

        // persnrstr takes the typed customer number only once the object form is accepted.
        rt::assign("persnrstr", rt::mvar("persnrsuch"));
        rt::assign("wnr", "S0006     ");
        PDATERF12();
        // Whatever the device form ended with, esca is cleared before the next question.
        rt::assign("esca", false);

        next_object_question();
        rt::assign("lStatus", forms::READGUI(get_list(), rt::mvar("titelzeile")));
        if (!rt::mvar("lStatus").truthy()) {
            rt::assign("esca", true);
            return;
        }
    }

    // Reached only when antwort2 is no longer J; the ctrans of the last object form decides
    // whether the copy is made.
    transfer_export();
}

}  // namespace capture
