#include "config/service_defaults.h"

#include <string>
#include <utility>
#include <vector>

#include "dbf/xbase.h"
#include "forms/form_entries.h"
#include "forms/form_loops.h"
#include "forms/message_box.h"
#include "frame/help.h"
#include "frame/netopen.h"
#include "frame/record_locks.h"
#include "frame/table_areas.h"
#include "kit/form_runner.h"
#include "runtime/compare.h"
#include "runtime/text.h"
#include "runtime/variables.h"

namespace config {

namespace {

bool open_constants(int area, const char* name, const char* mode) {
    db::DBSELECTAREA(area);
    return frame::NETOPEN(name, mode, 0, static_cast<int>(rt::get("netdf").num()), rt::get("stpfad").text());
}

// A table of the editor that holds no record gets a blank one to stand on.
bool ensure_record() { return db::RECCOUNT() != 0 || frame::ADDREC(); }

using Check = bool (*)();

// The entries of the defaults form, appended to the list in form order.
class DefaultsForm {
public:
    explicit DefaultsForm(rt::Array list) : GetList(std::move(list)) {}

    void frame_entry() { forms::add_frame(GetList, rt::get("color1")); }

    void text(const rt::Value& caption, double row, double col) { forms::add_text(GetList, caption, row, col); }

    // An input bound by name: a plain name binds the field of the selected table (kdfiko2)
    // when it has one, else the variable; an "m->" name always binds the variable.
    void input(const std::string& name, double row, double col, const char* picture = nullptr,
               Check valid = nullptr) {
        forms::add_input(GetList, name, row, col, picture ? rt::Value(picture) : rt::Value(),
                         valid ? rt::block([valid](std::span<rt::Value>) -> rt::Value { return valid(); })
                               : rt::Value());
    }

    void button(const char* caption, double row, double col, int code) {
        forms::add_end_button(GetList, caption, row, col, rt::get("button1"), code);
    }

private:
    rt::Array GetList;
};

// The kdfiko2 fields that the form edits in place, and the service defaults it edits.
const char* const kBoundFields[] = {"KDNUMMER", "KDAUFTRAG", "DZAHL", "FLOSKDAT", "LMUST", "MMUST",
                                    "REPMUST",  "RECHFORM",  "WARTMUST", "WFORM", "FIKO10"};
const char* const kEditedDefaults[] = {"ustzdf", "lpzdf", "kdartlaenge", "srechformdf", "wrechformdf", "sk",
                                       "aufneu"};

struct Loaded {
    std::vector<std::pair<std::string, rt::Value>> fields, defaults;

    void take() {
        for (const char* f : kBoundFields)
            if (db::FIELDPOS(f) > 0) fields.emplace_back(f, db::fget(f));
        for (const char* d : kEditedDefaults) defaults.emplace_back(d, rt::mvar(d));
    }
    // Puts back what the form stored while it ran (kdfiko2 selected).
    void restore() const {
        for (const auto& [f, v] : fields) db::fput(f, v);
        for (const auto& [d, v] : defaults) rt::assign(d, v);
    }
};

// 1. The header texts; the text lines start as blanks.
void start_values() {
    rt::assign("w_rahmtext1", "Erfassung der Vorgabewerte für das Serviceprogramm"_cp);
    rt::assign("w_rahmtext2", "");
    for (const char* t : {"m_text1", "m_text2", "m_text3", "m_text4", "m_text5"}) rt::assign(t, rt::SPACE(100));
}

// 2. fikonst1, shared in area 6: the VAT rate.
bool load_vat_rate() {
    if (!open_constants(6, "fikonst1", "S")) return false;
    rt::assign("ustzdf", rt::get("USTZ"));
    return true;
}

// 3. kdfiko3, exclusive in area 36: the service text lines, when the table has them.
bool load_text_lines() {
    if (!open_constants(36, "kdfiko3", "E")) return false;
    if (!ensure_record()) return false;
    if (frame::FIELDEX("nt1")) {
        rt::assign("m_text1", rt::get("NT1"));
        rt::assign("m_text2", rt::get("NT2"));
        rt::assign("m_text3", rt::get("NT3"));
        rt::assign("m_text4", rt::get("NT4"));
        if (frame::FIELDEX("nt5")) {
            rt::assign("m_text5", rt::get("NT5"));
            rt::assign("nt5ex", true);
        } else {
            rt::assign("nt5ex", false);
        }
    } else {
        rt::assign("nt5ex", false);
    }
    return true;
}

// 4. kdfiko1, exclusive in area 34: the working values.
bool load_from_kdfiko1() {
    if (!open_constants(34, "kdfiko1", "E")) return false;
    if (!ensure_record()) return false;
    // With kdfiko1 selected an unaliased name reads its field first: each value below is
    // the field of the same name (mustlese := mustlese takes the field MUSTLESE).
    rt::assign("lqdf", rt::get("LQ"));
    rt::assign("muster", rt::get("muster"));
    rt::assign("sk", rt::get("SKONTO"));
    rt::assign("ffz", rt::get("ffz"));
    rt::assign("sz1", rt::get("sz1"));
    rt::assign("sk1", rt::get("sk1"));
    rt::assign("mustlese", rt::get("mustlese"));
    return true;
}

// 5. kdfiko2, exclusive in area 35, which stays selected: the search default, the new-order
// flag, the text-line length and the invoice titles.
bool load_from_kdfiko2() {
    if (!open_constants(35, "kdfiko2", "E")) return false;
    if (!ensure_record()) return false;
    std::string lpz = rt::ALLTRIM(rt::get("LPZ").text());
    rt::assign("lpzdf", lpz.empty() ? std::string("K") : lpz);
    rt::assign("aufneu", rt::get("FIKO9"));
    rt::assign("kdartlaenge", rt::get("ETIZEIL"));
    if (frame::FIELDEX("SRECHFORM")) {
        rt::assign("srechformdf", rt::get("SRECHFORM"));
        rt::assign("wrechformdf", rt::get("WRECHFORM"));
    } else {
        rt::assign("srechformdf", "Kundendienstrechnung       ");
        rt::assign("wrechformdf", rt::mvar("srechformdf"));
    }
    return true;
}

// 6. Form number and its help, the window title, the column positions, the text beside
// the text-line length.
void form_settings() {
    rt::assign("wnr", "S0310   ");
    frame::FHELP(rt::get("wnr"));
    // "Erassung" as the suite's other programs write this title.
    rt::assign("titelzeile", "Erassung der Vorgabewerte für das Serviceprogramm       "_cp);
    rt::assign("c1", 30);
    rt::assign("c2", 60);
    rt::assign("c3", 85);
    rt::assign("c4", 114);
    rt::assign("c5", 140);
    rt::assign("ckdartlaenge", rt::SPACE(40));
}

// 7. The defaults form, built while kdfiko2 (area 35) is selected: its fields are the ones
// the plain input names bind and the validations read.
void defaults_form(const rt::Array& GetList) {
    const double hz = rt::get_num("hz");
    const double c1 = rt::mvar_num("c1"), c2 = rt::mvar_num("c2"), c3 = rt::mvar_num("c3"), c4 = rt::mvar_num("c4"),
                 c5 = rt::mvar_num("c5");
    DefaultsForm form(GetList);
    form.frame_entry();
    form.text("Ust-Satz in Prozent    ", 7, 5);
    form.input("ustzdf", 7 + hz, 30, "99.9");
    form.text("KD-Rechnungsnummer       ", 8.5, 5);
    form.input("kdnummer", 8.5 + hz, c1);
    form.text("KD-Auftragsnummer      ", 10, 5);
    form.input("kdauftrag", 10 + hz, c1);
    form.text("Anzahl Ausdrucke Form. ", 11.5, 5);
    form.input("dzahl", 11.5 + hz, c1, "99", [] { return rt::get("DZAHL").num() > 0; });
    form.text("Floskeldatei           ", 13, 5);
    form.input("floskdat", 13 + hz, c1, "!!!!!!!!", [] {
        return rt::eq(rt::get("FLOSKDAT"), "FLOSKEL") || rt::eq(rt::get("FLOSKDAT"), "KDFLOSK");
    });
    form.text("Suchvorgabe O/K        ", 14.5, 5);
    form.input("lpzdf", 14.5 + hz, c1, "!", [] { return rt::IN(rt::get("lpzdf").text(), "OK "); });
    form.text("Musterdatei    ", 16, 5);
    form.input("lmust", 16 + hz, c1, "!!!!!!!!!!");
    form.text("Externdatei    ", 16, c2);
    form.input("mmust", 16 + hz, c3, "!!!!!!!!!!");
    form.text("Länge Textzeile KD-Auftrag     "_cp, 17.5, 5);
    form.text(rt::block([](std::span<rt::Value>) -> rt::Value { return rt::get("ckdartlaenge"); }), 17.5, c2);
    form.input("kdartlaenge", 17.5 + hz, c1, "99", KDARTLAENGEC);
    // "Standardfomulare" as the suite's other programs write it.
    form.text("Standardfomulare KD-Aufträge   "_cp, 19, 5);
    form.text("Service     ", 20.5, 5);
    form.input("repmust", 20.5 + hz, c1, "!!!!!!!!!!");
    form.text("Servicerechnung     ", 20.5, c2);
    form.input("rechform", 20.5 + hz, c3, "!!!!!!!!!!");
    form.text("Titel Servicerechnung     ", 20.5, c4);
    form.input("srechformdf", 20.5 + hz, c5);
    form.text("Wartung     ", 22, 5);
    form.input("wartmust", 22 + hz, c1, "!!!!!!!!!!");
    form.text("Wartungsrechnung     ", 22, c2);
    form.input("wform", 22 + hz, c3, "!!!!!!!!!!");
    form.text("Titel Wartungsrechnung     ", 22, c4);
    form.input("wrechformdf", 22 + hz, c5);
    form.text("Textzeilen 1-5    ", 23.5, 5);
    form.input("m_text1", 25 + hz, 5);
    form.input("m_text2", 26.5 + hz, 5);
    form.input("m_text3", 28 + hz, 5);
    form.input("m_text4", 30 + hz, 5);
    if (rt::get("nt5ex").truthy()) form.input("m_text5", 31.5 + hz, 5);
    form.text("Zahlungsziel in Tagen    ", 33, 5);
    form.input("m->ffz", 33 + hz, c1, "99");
    form.text("Skontoziel in Tagen    ", 33, c2);
    form.input("m->sz1", 33 + hz, c3);
    if (rt::get("skvorgabexe").truthy()) {
        form.text("Vorgabe Skonto J/N      ", 33, c4);
        form.input("fiko10", 33 + hz, c5, "!", [] { return rt::IN(rt::get("FIKO10").text(), "JN "); });
    }
    form.text("Skontosatz in %    ", 34.5, 5);
    form.input("m->sk1", 34.5 + hz, c1);
    form.text("Hinweis Skonto J/N", 34.5, c2);
    form.input("m->sk", 34.5 + hz, c3, "!", [] { return rt::IN(rt::mvar("sk").text(), "JN"); });
    form.text("autom. neuer Auftrag J/N      ", 34.5, c4);
    form.input("aufneu", 34.5 + hz, c5, "!", [] { return rt::IN(rt::get("aufneu").text(), "JN "); });
    const double button_row = rt::get_num("wrow") - 1 - rt::get_num("vv");
    form.button("OK", button_row, 0, kit::action::Accept);
    form.button("Abbruch", button_row, (rt::get_num("button1") + 3) * 1, kit::action::Cancel);
    form.text("", rt::get_num("wrow") + rt::get_num("fa1") - 1, 0);
}

// Saving the company constants: the exclusive tables, written without locks.
void save_company_constants() {
    // 1. kdfiko2 is still selected.
    db::fput("LPZ", rt::get("lpzdf"));

    // 2. The working values share their names with fields of kdfiko1, so they are read as
    // variables: an unaliased read would take the unchanged field.
    db::DBSELECTAREA(34);
    db::fput("LQ", rt::get("lqdf"));
    db::fput("SKONTO", rt::mvar("sk"));
    db::fput("FFZ", rt::mvar("ffz"));
    db::fput("SZ1", rt::mvar("sz1"));
    db::fput("SK1", rt::mvar("sk1"));
    db::fput("MUSTLESE", rt::mvar("mustlese"));
    db::fput("MUSTER", rt::mvar("muster"));

    // 3.-7. kdfiko2 again, and the defaults that show what the form left in it.
    db::DBSELECTAREA(35);
    db::fput("FIKO9", rt::get("aufneu"));
    rt::assign("skvorgabdf", db::fget(35, "FIKO10"));
    rt::assign("skzeige", db::fget(34, "SKONTO"));
    if (frame::FIELDEX("SRECHFORM")) {
        db::fput("SRECHFORM", rt::get("srechformdf"));
        db::fput("WRECHFORM", rt::get("wrechformdf"));
    }
    rt::assign("drepmust", rt::get("REPMUST"));
    rt::assign("dwartmust", rt::get("WARTMUST"));
    rt::assign("drechform", rt::get("RECHFORM"));
    rt::assign("dwform", rt::get("WFORM"));
    rt::assign("dlmust", rt::get("LMUST"));
    db::fput("ETIZEIL", rt::get("kdartlaenge"));

    // 8. kdfiko3: the text lines, when the table has them.
    db::DBSELECTAREA(36);
    if (frame::FIELDEX("nt1")) {
        db::fput("NT1", rt::mvar("m_text1"));
        db::fput("NT2", rt::mvar("m_text2"));
        db::fput("NT3", rt::mvar("m_text3"));
        db::fput("NT4", rt::mvar("m_text4"));
        if (frame::FIELDEX("nt5")) db::fput("NT5", rt::mvar("m_text5"));
    }
}

// Saving the VAT rate last, under a record lock, as fikonst1 is shared with the
// suite's other programs. A refused lock leaves it as it was; the other writes stand.
void save_vat_rate() {
    db::DBSELECTAREA(6);
    if (!frame::RECLOCK()) {
        frame::ZU({6, 34, 35});
        return;
    }
    db::fput("USTZ", rt::get("ustzdf"));
    rt::assign("wandel", false);
    frame::ZU({6, 35, 34});
}

}  // namespace

void KDVORGAB() {
    rt::Frame f("KDVORGAB");
    rt::Array GetList = rt::array();
    start_values();
    if (!load_vat_rate() || !load_text_lines() || !load_from_kdfiko1() || !load_from_kdfiko2()) return;
    form_settings();
    defaults_form(GetList);

    Loaded loaded;
    loaded.take();
    bool lStatus = forms::READGUIPGDN(GetList, rt::get("titelzeile"));
    rt::assign("lStatus", lStatus);

    if (!lStatus) {
        // Cancelled: the form has already stored the inputs it left; put the loaded values
        // back so that nothing of the cancelled form is committed.
        db::DBSELECTAREA(35);
        loaded.restore();
        frame::ZU({34, 35, 6});
        return;
    }
    save_company_constants();
    save_vat_rate();
}

bool KDARTLAENGEC() {
    rt::Frame f("KDARTLAENGEC");
    double kdartlaenge = rt::get("kdartlaenge").num();
    if (kdartlaenge >= 40 || kdartlaenge == 0) return true;
    rt::assign("wnr", "S0311     ");
    rt::assign("ckdartlaenge", "Wert muss 0 oder >= 40 sein             ");
    forms::NBOX(rt::get("wlang"), rt::get("wnr"), 4,
                {"Keine gültige Auswahl      "_cp, rt::SPACE(40), "0           Werte aus den Firmenkonstanten MORU  ",
                 ">=40    Spezieller Wert für TAVI              "_cp});
    return false;
}

}  // namespace config
