#include "capture/pdaterf12.h"

#include "capture/emptying.h"
#include "capture/eximport.h"
#include "capture/geraetesuch.h"
#include "capture/obinfo.h"
#include "dbf/xbase.h"
#include "forms/form_entries.h"
#include "forms/form_header.h"
#include "forms/form_loops.h"
#include "frame/help.h"
#include "frame/netopen.h"
#include "frame/table_areas.h"
#include "kit/app_window.h"
#include "kit/entry.h"
#include "kit/form_runner.h"
#include "runtime/text.h"
#include "runtime/variables.h"
#include "tables/capture_layouts.h"

namespace capture {

namespace {

rt::Array get_list() { return rt::mvar("GetList").array(); }

// The 13 entries of device column n (1 to 6) at x, from the working variables as they are now.
void device_column(int n, double x) {
    rt::Array GetList = get_list();
    const double unten = rt::mvar_num("unten"), hz = rt::mvar_num("hz");
    forms::add_text(GetList, rt::mvar("feld0df").text() + rt::SPACE(5), unten + 10, x);
    forms::set_font(GetList, rt::mvar("textfont1"));
    const tables::DeviceGroup& gruppe = tables::kDeviceGroups[n - 1];
    for (int k = 1; k <= int(tables::kDeviceInputs); ++k) {
        const double zeile = unten + 10 + 1.5 * k;
        std::string label = rt::mvar("feld" + std::to_string(k) + "df").text();
        // Column 5's last label stands without the five blanks.
        if (!(n == 5 && k == 6)) label += rt::SPACE(5);
        forms::add_text(GetList, label, zeile, x);

        // Column 1's inputs, and type, maker and year of column 2, sit hz above their label.
        const bool mit_hz = n == 1 || (n == 2 && k >= 2 && k <= 4);
        // Each input is bound to its field of the capture record under the name in lower case.
        const std::string feld = rt::LOWER(gruppe[k - 1]);
        const bool jahr = k - 1 == int(tables::kYearInput);
        forms::add_input(GetList, feld, mit_hz ? zeile + hz : zeile, x + 10, jahr ? rt::Value("9999") : rt::Value());
        // The suite's form clears the kit's entry flag 39 on every input but the years and
        // the burner's output BRKW, an irregularity of that form kept so that the entry lists
        // match; this form runner keeps the flag and does not act on it.
        if (!jahr && feld != "brkw") kit::DC_GETLISTSET(GetList, kit::setting::Flag39, false);
    }
}

void header_row() {
    rt::Array GetList = get_list();
    const double zeile = rt::mvar_num("unten") + 7.5;
    const rt::Value font = rt::mvar("textfont1");
    forms::add_text(GetList, "Kundennummer\u00a0      "_cp, zeile, 5);
    forms::set_font(GetList, font);
    forms::add_text(GetList, db::fget("PERSNR").text() + rt::SPACE(5), zeile, 20);
    forms::set_font(GetList, font);
    forms::add_display(GetList, "kundenname", zeile, 27);
    forms::set_font(GetList, font);
    forms::add_text(GetList, "Objekt    ", zeile, 55);
    forms::set_font(GetList, font);
    forms::add_text(GetList, rt::RIGHT(db::fget("OBNR").text(), 3) + rt::SPACE(5), zeile, 63);
    forms::set_font(GetList, font);
    forms::add_display(GetList, "objektname", zeile, 68);
    forms::set_font(GetList, font);
    forms::add_display(GetList, "obstatus", zeile, 110);
    forms::set_font(GetList, font);
    forms::set_colors(GetList, rt::mvar("color1"), rt::mvar("color2"));
}

void buttons() {
    rt::Array GetList = get_list();
    const double zeile = rt::mvar_num("wrow") - 1 - rt::mvar_num("vv");
    const rt::Value breite = rt::mvar("button2");
    forms::add_end_button(GetList, "OK", zeile, 0, breite, kit::action::Accept);
    forms::add_end_button(GetList, "Abbruch", zeile, (rt::mvar_num("button2") + 5) * 1, breite, kit::action::Cancel);
    if (frame::FIELDEX("INFO"))
        forms::add_button(GetList, "Details eintragen", zeile, (rt::mvar_num("button2") + 5) * 2, breite, [] {
            OBINFO();
            kit::DC_SETAPPFOCUS(rt::mvar("oStatic1"));
        });
    forms::add_button(GetList, "Transfer leeren", zeile, (rt::mvar_num("button2") + 5) * 3 + 8, breite,
                      [] { TRANSFERLEER(); });
}

}  // namespace

bool PDATERF12() {
    rt::Frame f("PDATERF12");
    for (int k = 0; k <= 6; ++k) rt::PRIVATE("feld" + std::to_string(k) + "df", "");
    rt::PRIVATE("leer", true);
    rt::PRIVATE("unten", -2);
    rt::PRIVATE("L0", 5);
    rt::PRIVATE("L1", 53);
    rt::PRIVATE("L3", 106);
    rt::PRIVATE("L4", 159);
    rt::PRIVATE("obstatus", "");

    // Without the object's record the form would edit whatever record is current, which
    // belongs to another object: no form then.
    if (!EXIMPORT()) {
        db::DBSELECTAREA(frame::kCaptureArea);
        frame::ZU({frame::kDeviceArea});
        return true;
    }

    db::DBSELECTAREA(frame::kDeviceArea);
    rt::assign("netstatus", frame::NETOPEN("geraete", "S", 1, static_cast<int>(rt::mvar_num("netdf")),
                                           rt::mvar("expfad").text(), {"geraete"}));
    db::DBSELECTAREA(frame::kCaptureArea);

    if (frame::FIELDEX("Fest")) rt::assign("L5", rt::mvar("L0"));
    if (frame::FIELDEX("Fest2")) rt::assign("L6", rt::mvar("L1"));
    rt::assign("leer", true);

    rt::assign("GetList", rt::array());
    rt::assign("w_rahmtext1", "Erfassung und Korrektur von Objektstammdaten\u00a0\u00a0       "_cp);
    rt::assign("w_rahmtext2", "");
    rt::assign("wnr", "EX0022  ");
    frame::FHELP(rt::mvar("wnr"));
    rt::assign("titelzeile", "Erfassung und Korrektur von Objektstammdaten - Geräte       \u00a0"_cp);
    rt::assign("obstatus", rt::SPACE(20));

    forms::add_frame(get_list(), rt::mvar("color1"));
    forms::KOPFLINIE();
    header_row();

    GERAETESUCH("1");
    device_column(1, rt::mvar_num("L0"));
    GERAETESUCH("2");
    device_column(2, rt::mvar_num("L1"));
    GERAETESUCH("3");
    rt::assign("unten", -1.5);
    device_column(3, rt::mvar_num("L3"));
    GERAETESUCH("4");
    device_column(4, rt::mvar_num("L4"));

    rt::assign("unten", rt::mvar_num("unten") + 11);
    if (frame::FIELDEX("Fest")) {
        GERAETESUCH("5");
        if (!rt::mvar("leer").truthy()) device_column(5, rt::mvar_num("L5"));
    }
    if (frame::FIELDEX("Fest2")) {
        GERAETESUCH("6");
        if (!rt::mvar("leer").truthy()) device_column(6, rt::mvar_num("L6"));
    }
    buttons();

    rt::assign("lStatus", forms::READGUIPGDN(get_list(), rt::mvar("titelzeile")));

    db::DBSELECTAREA(frame::kCaptureArea);
    frame::ZU({frame::kDeviceArea});
    return true;
}

}  // namespace capture
