// The service defaults editor on company-constant tables created from their layouts, run
// through the real form runner in the scripted view.
//
// fikonst1 has no layout in the system; the tests create it with FIRMA C30 and USTZ N4.1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/service_defaults.h"
#include "dbf/xbase.h"
#include "kit/keys.h"
#include "runtime/settings.h"
#include "runtime/text.h"
#include "frame/installation.h"
#include "tables/company_layouts.h"
#include "tables/structure_table.h"

namespace {

// Folder of the company-constant tables; globals also sets stpfad to it, so the editor and these
// helpers use the same files.
const std::string kStamm = "C:\\QOR\\STAMM\\";

// Each test starts with closed tables: fikonst1 with one record (USTZ 16), an empty kdfiko1, and
// one record each in kdfiko2 and kdfiko3, plus the editor's global variables at their start
// values.
class ServiceDefaults : public test::Installation {
protected:
    void SetUp() override {
        test::Installation::SetUp();
        table_access_settings();
        globals();
        // The folder must exist before DBCREATE and the layout creation write into it.
        std::filesystem::create_directories(root / "c" / "qor" / "stamm");

        // USTZ is N4.1, so it holds 16.0 here and 19.5 after 195 is typed into the VAT input.
        db::DBCREATE(kStamm + "fikonst1", {{"FIRMA", 'C', 30, 0}, {"USTZ", 'N', 4, 1}});
        with_table("fikonst1", [] {
            db::DBAPPEND();
            db::fput("FIRMA", "Muster GmbH");
            db::fput("USTZ", 16.0);
        });
        // kdfiko1 is left without a record; AcceptedFormWritesEveryTableVatRateLast expects the
        // editor to append its single record.
        tables::create_table_from_layout(kStamm + "kdfiko1", tables::KD3);
        tables::create_table_from_layout(kStamm + "kdfiko2", tables::KD4);
        // These are the values the form loads; the blank LPZ is expected to show and be saved as
        // K, and the pattern names come back padded into the refreshed defaults.
        with_table("kdfiko2", [] {
            db::DBAPPEND();
            db::fput("KDNUMMER", "R-100");
            db::fput("KDAUFTRAG", "A-7");
            db::fput("DZAHL", 2.0);
            db::fput("FLOSKDAT", "FLOSKEL");
            db::fput("LPZ", " ");
            db::fput("FIKO9", "N");
            db::fput("FIKO10", "J");
            db::fput("ETIZEIL", 45.0);
            db::fput("REPMUST", "REPALT");
            db::fput("WARTMUST", "WARTALT");
            db::fput("RECHFORM", "RECHALT");
            db::fput("WFORM", "WFALT");
            db::fput("LMUST", "LMALT");
            db::fput("SRECHFORM", "Servicerechnung");
            db::fput("WRECHFORM", "Wartungsrechnung");
        });
        // BL1 is a field the form does not edit; the tests check that saving leaves it as bleibt.
        tables::create_table_from_layout(kStamm + "kdfiko3", tables::KD5);
        with_table("kdfiko3", [] {
            db::DBAPPEND();
            db::fput("NT1", "Zeile eins");
            db::fput("NT5", "Zeile fünf"_cp);
            db::fput("BL1", "bleibt");
        });
    }

    // The global settings the editor reads, at the start values of the program.
    void globals() {
        // Types matter: several flags start as false or blank and are expected afterwards as J/N
        // texts or numbers read from the tables, which shows they were refreshed.
        const std::pair<const char*, rt::Value> values[] = {
            {"wcol", 200},  {"wrow", 40},     {"wx", 1},        {"wy", 1},
            {"wx1", 0},     {"wy1", 0},       {"vv", 2},        {"fa1", 1},
            {"button1", 16}, {"color1", 1},   {"color2", -2},   {"color3", 2},
            {"color5", 6},  {"color6", 0},    {"winx", 1400},   {"winy", 800},
            {"textfont", "10.Verdeana"}, {"textfont1", "10.Verdana.bold"}, {"feldfont", "10.Verdana"},
            {"wlang", 8},   {"skvorgabexe", false}, {"stpfad", kStamm}, {"w_rahmtext1", ""},
            {"w_rahmtext2", ""}, {"oStatic1", rt::Value()},
            // service defaults
            {"ustzdf", false}, {"lqdf", false}, {"sk", false}, {"mustlese", false}, {"lpzdf", false},
            {"aufneu", "J"}, {"kdartlaenge", 40}, {"srechformdf", rt::SPACE(10)}, {"wrechformdf", rt::SPACE(10)},
            {"skvorgabdf", false}, {"skzeige", false}, {"drepmust", false}, {"dwartmust", false},
            {"drechform", false}, {"dwform", false}, {"dlmust", false}, {"wandel", "unverändert"_cp},
        };
        // Each name is declared public before it is assigned, so the editor sees it as a global.
        for (const auto& [name, v] : values) {
            rt::PUBLIC(name);
            rt::assign(name, v);
        }
    }

    // Opens the table exclusively in work area 200, which none of the editor's areas checked here
    // (6, 34, 35, 36) uses, runs f and closes it again.
    template <class F>
    void with_table(const std::string& name, F f) {
        db::DBSELECTAREA(200);
        db::DBUSEAREA(false, "", kStamm + name, name, false);
        f();
        db::DBCLOSEAREA();
    }
    // A field as it stands in the file, read after the editor has closed every table.
    rt::Value stored(const std::string& table, const char* field) {
        // The table is opened shared, so close_all must first release kdfiko3, which the editor
        // leaves open in area 36.
        db::DBSELECTAREA(201);
        db::DBUSEAREA(false, "", kStamm + table, table, true);
        rt::Value v = db::fget(field);
        db::DBCLOSEAREA();
        return v;
    }
    long records(const std::string& table) {
        db::DBSELECTAREA(201);
        db::DBUSEAREA(false, "", kStamm + table, table, true);
        long n = db::RECCOUNT();
        db::DBCLOSEAREA();
        return n;
    }
    void close_all() { db::DBCLOSEALL(); }

    // The first form as it was opened, which is the editor's main form in the tests that use it.
    const kit::FormState& form() { return view.forms().at(0).opened; }
    // The text an entry shows (index from 1 as in the form list).
    std::string shown(const kit::FormState& f, const std::string& input_name) {
        // Names are compared case-insensitively. A missing input gives a marker text instead of
        // failing; EntryCountsFollowTheOptionalEntries compares against that marker.
        for (const auto& e : f.entries)
            if (e.kind == kit::EntryKind::Input && rt::UPPER(e.name) == rt::UPPER(input_name)) return e.text;
        return "<kein Eingabefeld " + input_name + ">";
    }
};

TEST_F(ServiceDefaults, AcceptedFormWritesEveryTableVatRateLast) {
    // Keys go to inputs by name. 195 in the VAT input is read as 19.5, and the skonto days are
    // typed right-aligned across the ten-wide input.
    view.script()
        .form()
        .focus("ustzdf").keys("195")
        .focus("kdnummer").keys("R-200     ")
        .focus("m->ffz").keys("14")
        .focus("m->sk1").keys("         3")
        .focus("m->sk").keys("j")
        .focus("m_text5").keys("Erste")
        .focus("aufneu").keys("j")
        .click("OK");
    // The script is queued before the call because KDVORGAB runs the form and consumes the queued
    // steps.
    config::KDVORGAB();

    EXPECT_TRUE(rt::mvar("lStatus").truthy());
    // The title is expected exactly as shown and padded to 56 characters, while w_rahmtext1 holds
    // its own unpadded text.
    EXPECT_EQ(form().title, "Erassung der Vorgabewerte für das Serviceprogramm       "_cp);
    EXPECT_EQ(form().title.size(), 56u);
    EXPECT_EQ(rt::mvar("w_rahmtext1").text(), "Erfassung der Vorgabewerte für das Serviceprogramm"_cp);
    // wnr holds the form number padded to eight characters.
    EXPECT_EQ(rt::mvar("wnr").text(), "S0310   ");

    // Work areas: 6, 34 and 35 closed, kdfiko3 still open exclusive in 36.
    for (int area : {6, 34, 35}) EXPECT_EQ(db::ALIAS(area), "") << area;
    // kdfiko3 stays open, so close_all must run before stored and records can open it.
    EXPECT_EQ(db::ALIAS(36), "KDFIKO3");
    close_all();

    // An empty kdfiko1 got its one record, filled on saving.
    EXPECT_EQ(records("kdfiko1"), 1);
    EXPECT_DOUBLE_EQ(stored("kdfiko1", "FFZ").num(), 14);
    EXPECT_DOUBLE_EQ(stored("kdfiko1", "SK1").num(), 3);
    EXPECT_EQ(stored("kdfiko1", "SKONTO").text(), "J");
    EXPECT_EQ(stored("kdfiko2", "KDNUMMER").text(), "R-200     ");
    EXPECT_EQ(stored("kdfiko2", "LPZ").text(), "K");  // blank search default saved as K
    EXPECT_EQ(stored("kdfiko2", "FIKO9").text(), "J");
    EXPECT_DOUBLE_EQ(stored("kdfiko2", "ETIZEIL").num(), 45);
    EXPECT_EQ(rt::TRIM(stored("kdfiko2", "SRECHFORM").text()), "Servicerechnung");
    EXPECT_EQ(rt::TRIM(stored("kdfiko3", "NT1").text()), "Zeile eins");
    // Typing Erste over the loaded Zeile fünf replaces only the first five characters, which
    // leaves Erste fünf.
    EXPECT_EQ(rt::TRIM(stored("kdfiko3", "NT5").text()), "Erste fünf"_cp);
    EXPECT_EQ(rt::TRIM(stored("kdfiko3", "BL1").text()), "bleibt");  // carried field untouched
    // FIRMA in the same fikonst1 record is kept while USTZ is replaced.
    EXPECT_DOUBLE_EQ(stored("fikonst1", "USTZ").num(), 19.5);
    EXPECT_EQ(rt::TRIM(stored("fikonst1", "FIRMA").text()), "Muster GmbH");

    // Service defaults refreshed after saving.
    EXPECT_DOUBLE_EQ(rt::mvar("ustzdf").num(), 19.5);
    EXPECT_EQ(rt::mvar("lpzdf").text(), "K");
    EXPECT_EQ(rt::mvar("skvorgabdf").text(), "J");
    EXPECT_EQ(rt::mvar("skzeige").text(), "J");
    // Pattern names come back padded with blanks to ten characters.
    EXPECT_EQ(rt::mvar("drepmust").text(), "REPALT    ");
    EXPECT_EQ(rt::mvar("dlmust").text(), "LMALT     ");
    // wandel goes from its start text to a value that is not truthy;
    // CancelKeepsTablesAndDefaultsAsLoaded shows it keeps its text when nothing is saved.
    EXPECT_FALSE(rt::mvar("wandel").truthy());
    EXPECT_FALSE(rt::is_var("m_text1"));  // the procedure's variables ended with it
}

TEST_F(ServiceDefaults, FormShowsItsTextsAndInputsInOrder) {
    // With skvorgabexe true the form has 54 entries, two more than without it (see
    // EntryCountsFollowTheOptionalEntries).
    rt::assign("skvorgabexe", true);
    view.script().form().click("Abbruch");
    config::KDVORGAB();
    const kit::FormState& f = form();
    ASSERT_EQ(f.entries.size(), 54u);
    std::vector<std::string> texts, inputs;
    for (const auto& e : f.entries) {
        // Display texts are skipped, so only the labels are compared; the last label is an empty
        // string.
        if (e.kind == kit::EntryKind::Text && !e.display) texts.push_back(e.text);
        if (e.kind == kit::EntryKind::Input) inputs.push_back(e.name);
    }
    const std::vector<std::string> want_texts = {
        "Ust-Satz in Prozent    ", "KD-Rechnungsnummer       ", "KD-Auftragsnummer      ",
        "Anzahl Ausdrucke Form. ", "Floskeldatei           ", "Suchvorgabe O/K        ", "Musterdatei    ",
        "Externdatei    ", "Länge Textzeile KD-Auftrag     "_cp, "Standardfomulare KD-Aufträge   "_cp,
        "Service     ", "Servicerechnung     ", "Titel Servicerechnung     ", "Wartung     ",
        "Wartungsrechnung     ", "Titel Wartungsrechnung     ", "Textzeilen 1-5    ", "Zahlungsziel in Tagen    ",
        "Skontoziel in Tagen    ", "Vorgabe Skonto J/N      ", "Skontosatz in %    ", "Hinweis Skonto J/N",
        "autom. neuer Auftrag J/N      ", ""};
    EXPECT_EQ(texts, want_texts);
    // Inputs in form order; fiko10 is present only because skvorgabexe is true.
    const std::vector<std::string> want_inputs = {
        "ustzdf",  "kdnummer", "kdauftrag", "dzahl",   "floskdat", "lpzdf",  "lmust",   "mmust",
        "kdartlaenge", "repmust", "rechform", "srechformdf", "wartmust", "wform", "wrechformdf", "m_text1",
        "m_text2", "m_text3",  "m_text4",   "m_text5", "m->ffz",   "m->sz1", "fiko10",  "m->sk1",
        "m->sk",   "aufneu"};
    EXPECT_EQ(inputs, want_inputs);
    // Positions: the first label, its input one offset hz higher, the buttons and the spacer.
    EXPECT_DOUBLE_EQ(f.entries[1].row, 7);
    EXPECT_DOUBLE_EQ(f.entries[1].col, 5);
    EXPECT_DOUBLE_EQ(f.entries[2].row, 7 - 0.15);
    EXPECT_DOUBLE_EQ(f.entries[2].col, 30);
    // Entries 51 and 52 are the OK and Abbruch buttons, and entry 53, the last of the 54, is the
    // spacer at row 40.
    EXPECT_EQ(f.entries[51].text, "OK");
    EXPECT_DOUBLE_EQ(f.entries[51].row, 37);
    EXPECT_EQ(f.entries[52].text, "Abbruch");
    EXPECT_DOUBLE_EQ(f.entries[52].col, 19);
    EXPECT_DOUBLE_EQ(f.entries[53].row, 40);
    // The loaded values as the inputs show them: a blank LPZ as K, the invoice titles.
    EXPECT_EQ(shown(f, "lpzdf"), "K");
    EXPECT_EQ(rt::TRIM(shown(f, "srechformdf")), "Servicerechnung");
    EXPECT_EQ(rt::TRIM(shown(f, "m_text1")), "Zeile eins");
}

// An older kdfiko2 without SRECHFORM: both titles start as the fixed text and are not saved.
TEST_F(ServiceDefaults, KdfikoWithoutInvoiceTitles) {
    // This replaces the SetUp kdfiko2 with a table that has neither SRECHFORM nor WRECHFORM and
    // holds no record.
    db::DBCREATE(kStamm + "kdfiko2", {{"KDNUMMER", 'C', 10, 0}, {"KDAUFTRAG", 'C', 12, 0}, {"DZAHL", 'N', 2, 0},
                                      {"FLOSKDAT", 'C', 8, 0}, {"LPZ", 'C', 1, 0}, {"REPMUST", 'C', 10, 0},
                                      {"WARTMUST", 'C', 10, 0}, {"RECHFORM", 'C', 10, 0}, {"WFORM", 'C', 10, 0},
                                      {"FIKO9", 'C', 1, 0}, {"FIKO10", 'C', 1, 0}, {"ETIZEIL", 'N', 2, 0},
                                      {"LMUST", 'C', 10, 0}, {"MMUST", 'C', 10, 0}});
    view.script().form().focus("kdnummer").keys("R-5").click("OK");
    config::KDVORGAB();
    // Both title defaults take the same fixed text padded with blanks, since the table has no
    // field to load them from.
    EXPECT_EQ(rt::mvar("srechformdf").text(), "Kundendienstrechnung       ");
    EXPECT_EQ(rt::mvar("wrechformdf").text(), "Kundendienstrechnung       ");
    close_all();
    // The table had no record, yet the typed R-5 is stored, so the editor gave it one.
    EXPECT_EQ(rt::TRIM(stored("kdfiko2", "KDNUMMER").text()), "R-5");
}

TEST_F(ServiceDefaults, EntryCountsFollowTheOptionalEntries) {
    // A kdfiko3 with only four NT fields, and another with none, compared against the five NT
    // fields of layout KD5.
    const std::vector<db::Field> four_lines = {{"NT1", 'C', 96, 0}, {"NT2", 'C', 96, 0}, {"NT3", 'C', 96, 0},
                                                  {"NT4", 'C', 96, 0}, {"BL1", 'C', 120, 0}};
    const std::vector<db::Field> no_lines = {{"BL1", 'C', 120, 0}};
    struct Case {
        bool skvorgabexe;
        const std::vector<db::Field>* kdfiko3;  // null: the layout KD5
        std::size_t entries;
        std::size_t text_inputs;
    } cases[] = {
        {true, nullptr, 54, 5}, {false, nullptr, 52, 5}, {false, &four_lines, 51, 4}, {false, &no_lines, 51, 4},
    };
    // Cases: skvorgabexe adds fiko10 and two entries (54 against 52). Four NT fields give four
    // text inputs and 51 entries. A kdfiko3 with no NT field still shows four text inputs, with
    // m_text1 as 100 blanks.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entries << " entries");
        // All cases run in one test, so SetUp runs only once. A case with its own field list
        // replaces kdfiko3, and the first two cases still use the SetUp table built from KD5.
        if (c.kdfiko3) {
            db::DBCREATE(kStamm + "kdfiko3", *c.kdfiko3);
            with_table("kdfiko3", [] {
                db::DBAPPEND();
                db::fput("BL1", "bleibt");
            });
        }
        rt::assign("skvorgabexe", c.skvorgabexe);
        // skvorgabdf is reset to false before each run, so the J checked afterwards proves it was
        // refreshed.
        rt::assign("skvorgabdf", false);
        view.script().form().click("OK");
        config::KDVORGAB();
        close_all();
        // Each run adds its form to the view, so the newest one is at the back.
        const kit::FormState& f = view.forms().back().opened;
        EXPECT_EQ(f.entries.size(), c.entries);
        std::size_t text_inputs = 0;
        for (const auto& e : f.entries)
            if (e.name.starts_with("m_text")) ++text_inputs;
        EXPECT_EQ(text_inputs, c.text_inputs);
        // fiko10 is an input exactly when skvorgabexe is true.
        EXPECT_EQ(shown(f, "fiko10") != "<kein Eingabefeld fiko10>", c.skvorgabexe);
        if (c.kdfiko3 == &no_lines) {
            EXPECT_EQ(shown(f, "m_text1"), rt::SPACE(100));
        }
        EXPECT_EQ(rt::mvar("skvorgabdf").text(), "J");  // refreshed from FIKO10 in every case
        EXPECT_EQ(rt::TRIM(stored("kdfiko3", "BL1").text()), "bleibt");
    }
}

// An accepted length is saved to ETIZEIL. A refused one shows a message box and keeps the form
// open, so 41 is typed and OK clicked a second time.
TEST_F(ServiceDefaults, TextLineLengthAcceptsZeroAndFortyToNinetyNine) {
    struct Case {
        const char* typed;
        bool accepted;
    } cases[] = {{"00", true}, {"40", true}, {"99", true}, {"39", false}, {"01", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::size_t boxes = view.boxes().size();
        // The builder is kept in s so that a refused case can append its second attempt to the
        // same form.
        auto& s = view.script().form().focus("kdartlaenge").keys(c.typed).click("OK");
        if (!c.accepted) s.keys("41").click("OK");  // the input kept the focus
        config::KDVORGAB();
        close_all();
        // rt::VAL turns the typed text into the expected number: 00 gives 0, 40 gives 40 and 99
        // gives 99.
        EXPECT_DOUBLE_EQ(stored("kdfiko2", "ETIZEIL").num(), c.accepted ? rt::VAL(c.typed) : 41);
        if (c.accepted) {
            EXPECT_EQ(view.boxes().size(), boxes);
            continue;
        }
        ASSERT_EQ(view.boxes().size(), boxes + 1);
        const kit::BoxState& box = view.boxes().back();
        EXPECT_DOUBLE_EQ(box.wait, 8);  // wlang
        // The box lines as the editor pads them: the form number S0311 after 80 blanks, the
        // heading, a blank line and the two allowed choices.
        const std::vector<std::string> lines = {
            rt::SPACE(80) + "S0311     " + rt::SPACE(3), "Keine gültige Auswahl      "_cp, rt::SPACE(40),
            "0           Werte aus den Firmenkonstanten MORU  ", ">=40    Spezieller Wert für TAVI              "_cp};
        EXPECT_EQ(box.lines, lines);
        // The warning stays beside the input, and wnr keeps the warning's form number.
        const kit::FormState& last = view.forms().back().last;
        bool warning_shown = false;
        for (const auto& e : last.entries)
            if (e.display && e.text == "Wert muss 0 oder >= 40 sein             ") warning_shown = true;
        EXPECT_TRUE(warning_shown);
        EXPECT_EQ(rt::mvar("wnr").text(), "S0311     ");
    }
}

// A refused value keeps the focus: the next keys go into the same input.
TEST_F(ServiceDefaults, RefusedInputsKeepTheFocus) {
    // After a refused value the focus stays in the input, so the then keys typed after moving to
    // kdnummer land in the refused input. KDNUMMER keeps R-100 and the field gets the then value;
    // for example, dzahl 00 is refused and 03 is saved as 3.
    struct Case {
        const char* input;
        const char* refused;
        const char* then;
        const char* field;
        rt::Value saved;
    } cases[] = {
        {"dzahl", "00", "03", "DZAHL", 3.0},
        {"floskdat", "        ", "KDFLOSK ", "FLOSKDAT", "KDFLOSK "},
        {"floskdat", "FLOSKE  ", "FLOSKELX", "FLOSKDAT", "FLOSKELX"},  // "=" reaches only as far as "FLOSKEL"
        {"lpzdf", "X", "O", "LPZ", "O"},
        {"aufneu", "X", " ", "FIKO9", " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " " + c.refused);
        view.script().form().focus(c.input).keys(c.refused).focus("kdnummer").keys(c.then).click("OK");
        config::KDVORGAB();
        close_all();
        EXPECT_TRUE(rt::mvar("lStatus").truthy());
        // DZAHL is numeric and the other fields are text, so the comparison is chosen by the
        // expected value's type.
        rt::Value v = stored("kdfiko2", c.field);
        if (c.saved.is_number())
            EXPECT_DOUBLE_EQ(v.num(), c.saved.num());
        else
            EXPECT_EQ(v.text(), c.saved.text());
        EXPECT_EQ(stored("kdfiko2", "KDNUMMER").text(), "R-100     ");
        EXPECT_TRUE(view.boxes().empty());  // no message for these
    }
}

TEST_F(ServiceDefaults, SkontoNoteAcceptsOnlyJOrN) {
    // A blank Skonto note is refused, so the n typed after moving to kdnummer goes into that input
    // and is saved upper-cased as N.
    view.script().form().focus("m->sk").keys(" ").focus("kdnummer").keys("n").click("OK");
    config::KDVORGAB();
    close_all();
    EXPECT_EQ(stored("kdfiko1", "SKONTO").text(), "N");
    EXPECT_EQ(stored("kdfiko2", "KDNUMMER").text(), "R-100     ");
}

TEST_F(ServiceDefaults, CancelKeepsTablesAndDefaultsAsLoaded) {
    // Abbruch discards every typed value. The tables keep their SetUp contents, and the defaults
    // are reloaded from them: kdartlaenge 45 from ETIZEIL, aufneu N from FIKO9 and lpzdf K from
    // the blank LPZ.
    view.script()
        .form()
        .focus("ustzdf").keys("195")
        .focus("kdnummer").keys("R-999     ")
        .focus("kdartlaenge").keys("60")
        .focus("m->ffz").keys("30")
        .focus("aufneu").keys("J")
        .click("Abbruch");
    config::KDVORGAB();
    EXPECT_FALSE(rt::mvar("lStatus").truthy());
    for (int area : {6, 34, 35}) EXPECT_EQ(db::ALIAS(area), "") << area;
    EXPECT_EQ(db::ALIAS(36), "KDFIKO3");
    close_all();
    EXPECT_EQ(stored("kdfiko2", "KDNUMMER").text(), "R-100     ");
    // FFZ is 0, not the typed 30.
    EXPECT_DOUBLE_EQ(stored("kdfiko1", "FFZ").num(), 0);
    EXPECT_DOUBLE_EQ(stored("fikonst1", "USTZ").num(), 16);
    EXPECT_DOUBLE_EQ(rt::mvar("ustzdf").num(), 16);
    EXPECT_DOUBLE_EQ(rt::mvar("kdartlaenge").num(), 45);
    EXPECT_EQ(rt::mvar("aufneu").text(), "N");
    EXPECT_EQ(rt::mvar("lpzdf").text(), "K");
    EXPECT_EQ(rt::mvar("wandel").text(), "unverändert"_cp);
}

// The record of fikonst1 is held by another program: the VAT rate stays, the other
// writes stand.
TEST_F(ServiceDefaults, RefusedLockKeepsTheOldVatRate) {
    // The other program holds the fikonst1 record, so after OK the editor's lock prompt opens as
    // the second form.
    test::OtherProgram other([] {
        db::DBSELECTAREA(1);
        db::DBUSEAREA(false, "", kStamm + "fikonst1", "fikonst1", true);
        if (db::NETERR() || !db::RLOCK()) throw 1;
    });
    view.script().form().focus("ustzdf").keys("195").focus("kdnummer").keys("R-300     ").click("OK");
    // Two forms are queued in order: first the editor's form, then the lock prompt, where n gives
    // up.
    view.script().form().keys("n").key(kit::kKeyEnter);  // the lock prompt: give up
    config::KDVORGAB();
    ASSERT_EQ(view.forms().size(), 2u);
    EXPECT_EQ(view.forms()[1].opened.entries.at(1).text,
              "Satz in FIKONST1 von einer anderen Anwendung im Netz gesperrt");
    for (int area : {6, 34, 35}) EXPECT_EQ(db::ALIAS(area), "") << area;
    EXPECT_EQ(db::ALIAS(36), "KDFIKO3");
    other.release();
    close_all();
    // Only USTZ keeps its old value. The kdfiko2 write and the new kdfiko1 record stand, and
    // wandel keeps its text.
    EXPECT_DOUBLE_EQ(stored("fikonst1", "USTZ").num(), 16);
    EXPECT_EQ(stored("kdfiko2", "KDNUMMER").text(), "R-300     ");
    EXPECT_EQ(stored("kdfiko2", "LPZ").text(), "K");
    EXPECT_EQ(records("kdfiko1"), 1);
    EXPECT_EQ(rt::mvar("wandel").text(), "unverändert"_cp);
}

// kdfiko1 held open by another program: the user gives up at the lock prompt, no form is
// shown, and the tables opened before stay open.
TEST_F(ServiceDefaults, RefusedOpenReturnsWithoutForm) {
    // The other program opens kdfiko1 exclusively, so the editor cannot open it and its network
    // prompt is the only form shown.
    test::OtherProgram other([] {
        db::DBSELECTAREA(1);
        db::DBUSEAREA(false, "", kStamm + "kdfiko1", "kdfiko1", false);
        if (db::NETERR()) throw 1;
    });
    view.script().form().keys("n").key(kit::kKeyEnter);
    config::KDVORGAB();
    ASSERT_EQ(view.forms().size(), 1u);
    EXPECT_EQ(view.forms()[0].opened.title, "Netzwerkmeldung             ");
    // fikonst1 in area 6 and kdfiko3 in area 36 stay open after the refusal, while area 34 stays
    // empty.
    EXPECT_EQ(db::ALIAS(6), "FIKONST1");
    EXPECT_EQ(db::ALIAS(36), "KDFIKO3");
    EXPECT_EQ(db::ALIAS(34), "");
    // esca is truthy after the user gives up at the prompt.
    EXPECT_TRUE(rt::mvar("esca").truthy());
}

// kdfiko2 and kdfiko3 without a record get a blank one, so the form's inputs and the
// saving have a record to write into.
TEST_F(ServiceDefaults, EmptyKdfiko2AndKdfiko3GetTheirRecord) {
    // Both tables are recreated empty from their layouts, replacing the SetUp versions.
    tables::create_table_from_layout(kStamm + "kdfiko2", tables::KD4);
    tables::create_table_from_layout(kStamm + "kdfiko3", tables::KD5);
    // An empty record would leave DZAHL at 0 and FLOSKDAT blank, values RefusedInputsKeepTheFocus
    // shows are refused, so valid values are typed first.
    view.script()
        .form()
        .focus("dzahl").keys("01")
        .focus("floskdat").keys("KDFLOSK")
        .focus("kdnummer").keys("R-1")
        .focus("m_text1").keys("Text")
        .click("OK");
    config::KDVORGAB();
    close_all();
    EXPECT_EQ(records("kdfiko2"), 1);
    EXPECT_EQ(records("kdfiko3"), 1);
    EXPECT_EQ(rt::TRIM(stored("kdfiko2", "KDNUMMER").text()), "R-1");
    // The new blank record's LPZ is saved as K, the same as a loaded blank LPZ.
    EXPECT_EQ(stored("kdfiko2", "LPZ").text(), "K");
    EXPECT_EQ(rt::TRIM(stored("kdfiko3", "NT1").text()), "Text");
}

}  // namespace
