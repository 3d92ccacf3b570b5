// Whole runs from the start screen to the export, and a second run importing from the
// transfer table that the first one wrote.
#include <array>
#include <cstdio>
#include <set>

#include "capture/eximport.h"
#include "run_fixture.h"
#include "support/file_faults.h"
#include "support/other_program.h"
#include "support/process.h"

namespace e2e {
namespace {

const std::string kNote = "Brenner geprüft, Öltank außen"_cp;

class CaptureRun : public Run {
protected:
    // Two objects of customer 12345: the first with boiler data and a detail note, the
    // second with a pump; exported to E:\transfer\.
    void capture_two_and_export() {
        start_screen();
        object_form("12345", "001", "n", nullptr);
        view().script().form()
            .focus("kessel").keys("Therma 200")
            .focus("kebj").keys("1998")
            .focus("brkw").keys("22")
            .click("Details eintragen")
            .click("OK");
        view().script().dialog().keys(rt::to_utf8(kNote)).click("Speichern");
        next_object("j");
        object_form("12345", "002", "n", nullptr, "e", "\\transfer");
        view().script().form().focus("pumpe").keys("Umlauf 25").click("OK");
        next_object("n");
        ASSERT_EQ(run(), 0);
    }

    std::string dbfread(const std::string& file) {
        const std::string script = "import dbfread,sys\n"
                                   "t=dbfread.DBF(sys.argv[1], encoding='cp850', char_decode_errors='strict')\n"
                                   "print(len(t.fields))\n"
                                   "for r in t: print(r['OBNR']+'|'+r['PERSNR']+'|'+r['KESSEL']+'|'+r['KEBJ']+'|'+"
                                   "r['PUMPE']+'|'+repr(r['INFO']))";
        return test::run_process({"/usr/bin/python3", "-c", script, file}).out;
    }
};

TEST_F(CaptureRun, TwoObjectsAreCapturedAndExportedWithMemoFileAndIndex) {
    capture_two_and_export();

    // Start screen, object form, device form, question, and again for the second object.
    ASSERT_EQ(view().forms().size(), 7u);
    const kit::FormState& objekt = form(1);
    EXPECT_EQ(objekt.title, "QOR Service - Anlagenerfassung  ");
    ASSERT_EQ(objekt.entries.size(), 23u);
    const kit::ShownEntry& kopf = entry(objekt, "Bearbeitung von Objektstammdaten - Kundendienst");
    EXPECT_EQ(kopf.text, "Bearbeitung von Objektstammdaten - Kundendienst   ");
    EXPECT_EQ(kopf.row, 2);
    EXPECT_EQ(entry(objekt, "EX021").text, "EX021       ");
    EXPECT_EQ(label_of(objekt, "obnrdf").text, "Objektnummer\u00a0        "_cp);
    EXPECT_EQ(entry(objekt, "obnrdf").row, 10 - 0.15);
    EXPECT_EQ(entry(objekt, "obnrdf").col, 25);
    EXPECT_EQ(label_of(objekt, "itrans").text, "Sollen Erfassungdaten eingelesen werden J/N     ");
    EXPECT_EQ(entry(objekt, "itrans").col, 50);
    EXPECT_EQ(entry(objekt, "translw").text, "C");  // the current drive
    for (auto [caption, col] : {std::pair{"OK", 0}, {"Abbruch", 25}, {"Objekte Leeren", 50}}) {
        const kit::ShownEntry& b = entry(objekt, caption);
        EXPECT_EQ(b.kind, kit::EntryKind::Button) << caption;
        EXPECT_EQ(b.row, 37);
        EXPECT_EQ(b.col, col);
        EXPECT_EQ(b.width, 20);
    }

    const kit::FormState& geraete = form(2);
    EXPECT_EQ(geraete.title, "Erfassung und Korrektur von Objektstammdaten - Geräte       \u00a0"_cp);
    // Frame, header, header row, six columns of 13 entries, four buttons.
    ASSERT_EQ(geraete.entries.size(), 1u + 4 + 7 + 6 * 13 + 4);
    EXPECT_EQ(entry(geraete, "EX0022").text, "EX0022         ");
    // The header row: each value right after its label.
    const kit::ShownEntry& kunde = entry(geraete, "Kundennummer\u00a0"_cp);
    EXPECT_EQ(kunde.text, "Kundennummer\u00a0      "_cp);
    EXPECT_EQ(next_to(geraete, kunde, 1).text, "12345     ");
    EXPECT_EQ(next_to(geraete, entry(geraete, "Objekt"), 1).text, "001     ");
    const kit::ShownEntry& titel1 = entry(geraete, "Kessel");
    EXPECT_EQ(titel1.text, "Kessel" + rt::SPACE(19));
    EXPECT_EQ(titel1.row, 8);
    EXPECT_EQ(entry(geraete, "kessel").row, 9.5 - 0.15);
    EXPECT_EQ(entry(geraete, "kessel").col, 15);
    // Column 5 in the second band: the title at row 19.5, its last label without blanks.
    const kit::ShownEntry& titel5 = entry(geraete, "Festbrennstoff 1");
    EXPECT_EQ(titel5.text, "Festbrennstoff 1" + rt::SPACE(9));
    EXPECT_EQ(titel5.row, 19.5);
    EXPECT_EQ(titel5.col, 5);
    EXPECT_EQ(label_of(geraete, "festkw").text, "Leistung kW" + rt::SPACE(9));
    for (auto [caption, col] :
         {std::pair{"OK", 0}, {"Abbruch", 25}, {"Details eintragen", 50}, {"Transfer leeren", 83}}) {
        EXPECT_EQ(entry(geraete, caption).kind, kit::EntryKind::Button) << caption;
        EXPECT_EQ(entry(geraete, caption).col, col);
    }

    // The question shows the device form's number; the second object form its header.
    EXPECT_EQ(entry(form(3), "EX0022").text, "EX0022  ");
    EXPECT_EQ(label_of(form(3), "antwort2").text, "Noch ein Objekt J/N ");
    const kit::ShownEntry& kopf2 = entry(form(4), "Erfassung und Korrektur von Objektstammdaten\u00a0\u00a0"_cp);
    EXPECT_EQ(kopf2.text, "Erfassung und Korrektur von Objektstammdaten\u00a0\u00a0       "_cp);
    EXPECT_EQ(kopf2.row, 2);
    EXPECT_EQ(entry(form(4), "persnrsuch").text, "12345");  // the last customer number stays
    EXPECT_EQ(entry(form(4), "translw").text, "C");         // the drive is reset

    ASSERT_EQ(view().boxes().size(), 1u);
    EXPECT_EQ(view().boxes()[0].lines.at(0), rt::SPACE(80) + " " + rt::SPACE(3));
    EXPECT_EQ(view().boxes()[0].lines.at(1), "Die Dateien wurden nach E:\\transfer\\ übertragen    "_cp);
    EXPECT_EQ(view().boxes()[0].wait, 5);

    // The three transfer files, read back with the engine.
    for (const char* f : {"xkdobjekt.dbf", "xkdobjekt.dbt", "xkdobjekt.ntx"})
        EXPECT_TRUE(fs::exists(root / "e" / "transfer" / f)) << f;
    EXPECT_EQ(keys_in_order(kTransfer, kTransfer), (std::vector<std::string>{"12345001", "12345002"}));
    Record eins = read(kTransfer, kTransfer, "12345001");
    ASSERT_TRUE(eins.found);
    EXPECT_EQ(eins.fields.size(), 73u);
    EXPECT_EQ(eins.text("PERSNR"), "12345");
    EXPECT_EQ(eins.text("KESSEL"), rt::PADR("Therma 200", 15));
    EXPECT_EQ(eins.text("KEBJ"), "1998");
    EXPECT_EQ(eins.text("BRKW"), rt::PADR("22", 20));
    EXPECT_EQ(eins.text("INFO"), kNote);
    Record zwei = read(kTransfer, kTransfer, "12345002");
    ASSERT_TRUE(zwei.found);
    EXPECT_EQ(zwei.text("PUMPE"), rt::PADR("Umlauf 25", 15));
    EXPECT_EQ(zwei.text("INFO"), "");
    EXPECT_FALSE(read(kTransfer, kTransfer, "12345003").found);
    EXPECT_TRUE(read(kTransfer, kTransfer, "12345").found);  // a shorter key finds the first

    // And with an independent reader.
    if (test::run_process({"/usr/bin/python3", "-c", "import dbfread"}).exit_code != 0)
        GTEST_SKIP() << "python3-dbfread fehlt";
    std::string out = dbfread((root / "e" / "transfer" / "xkdobjekt.dbf").string());
    EXPECT_EQ(out, "73\n"
                   "12345001|12345|Therma 200|1998||'Brenner geprüft, Öltank außen'\n"
                   "12345002|12345|||Umlauf 25|None\n");
}

TEST_F(CaptureRun, SecondRunImportsTheDeviceFieldsAndTheNoteAndKeepsTheOthers) {
    capture_two_and_export();
    // The transfer record of object 001 gets every one of the 37 fields filled; the capture
    // record holds other data, also in fields the transfer leaves blank.
    std::vector<std::pair<std::string, rt::Value>> transfer, capture;
    for (const std::string& name : capture::import_fields()) {
        if (name == "INFO") continue;
        transfer.emplace_back(name, name == "KEBJ" ? std::string("2001") : "T-" + name);
    }
    transfer.emplace_back("INFO", "Notiz aus der Übertragung"_cp);
    transfer.emplace_back("OBORT", std::string("Transferort"));
    write(kTransfer, kTransfer, "12345001", transfer);
    write(kTransfer, kTransfer, "12345001", {{"BOFABR", std::string("")}});
    write(kCapture, kCapture, "12345001",
          {{"BOFABR", std::string("Hier")}, {"OBORT", std::string("Musterstadt")}, {"OBBEZ", std::string("Haus")},
           {"INFO", std::string("alte Notiz")}});

    next_view();
    start_screen();
    object_form("12345", "001", nullptr, "n", "e", "transfer");  // import J (as it comes), no transfer
    close_box();                                                   // "... eingelesen"
    view().script().form().click("OK");
    next_object("j");
    // A new object, with a blank folder: the transfer table opened before is used.
    object_form("77777", "009", nullptr, "n");
    close_box();  // " Satz in Quelldatei nicht vorhanden     "
    view().script().form().click("OK");
    next_object("n");
    ASSERT_EQ(run(), 0);

    ASSERT_EQ(view().boxes().size(), 3u);
    for (std::size_t i : {0u, 1u}) EXPECT_EQ(view().boxes()[i].lines.at(0), rt::SPACE(80) + "S0006     " + rt::SPACE(3));
    EXPECT_EQ(view().boxes()[0].lines.at(1), "Objektanlagen in KD-Objekt 12345001 eingelesen");
    EXPECT_EQ(view().boxes()[1].lines.at(1), " Satz in Quelldatei nicht vorhanden     ");
    EXPECT_EQ(view().boxes()[2].lines.at(1), "Die Dateien wurden nicht übertragen    "_cp);
    EXPECT_EQ(view().boxes()[2].lines.at(0), rt::SPACE(80) + "EX0022  " + rt::SPACE(3));

    Record r = read(kCapture, kCapture, "12345001");
    ASSERT_TRUE(r.found);
    for (const auto& [f, val] : transfer) {
        if (f == "OBORT") continue;
        if (f == "INFO")
            EXPECT_EQ(r.text(f), val.text());
        else
            EXPECT_EQ(rt::TRIM(r.text(f)), f == "BOFABR" ? "" : rt::LEFT(val.text(), rt::LEN(r.text(f)))) << f;
    }
    EXPECT_EQ(rt::TRIM(r.text("OBORT")), "Musterstadt");
    EXPECT_EQ(rt::TRIM(r.text("OBBEZ")), "Haus");
    EXPECT_EQ(r.text("OBNR"), "12345001");

    Record neu = read(kCapture, kCapture, "77777009");
    ASSERT_TRUE(neu.found);
    for (const auto& [f, val] : neu.fields) {
        if (f == "OBNR" || f == "PERSNR") continue;
        EXPECT_TRUE(rt::EMPTY(val)) << f;
    }
    EXPECT_EQ(neu.text("PERSNR"), "77777");
    // One record per object: the import's seek found the existing ones.
    EXPECT_EQ(keys_in_order(kCapture, kCapture), (std::vector<std::string>{"12345001", "12345002", "77777009"}));
}

TEST_F(CaptureRun, CancellingTheObjectFormOrTheQuestionExportsNothing) {
    start_screen();
    view().script().form().click("Abbruch");
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(view().boxes().empty());
    EXPECT_TRUE(rt::mvar("esca").truthy());

    next_view();
    start_screen();
    object_form("11111", "001", "n", "j", "e", "\\transfer");
    view().script().form().focus("kessel").keys("K1").click("OK");
    view().script().form().key(kKeyEsc);
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(view().boxes().empty());
    EXPECT_FALSE(fs::exists(root / "e" / "transfer" / "xkdobjekt.dbf"));
    // The object captured before the cancel stays in the capture table.
    EXPECT_EQ(rt::TRIM(read(kCapture, kCapture, "11111001").text("KESSEL")), "K1");
}

TEST_F(CaptureRun, CancelInTheDeviceFormKeepsTheEdits) {
    start_screen();
    object_form("22222", "001", "n", "n");
    view().script().form().focus("ketyp").keys("Typ neu").focus("pukw").keys("0,5").click("Abbruch");
    next_object("n");
    EXPECT_EQ(run(), 0);
    Record r = read(kCapture, kCapture, "22222001");
    EXPECT_EQ(rt::TRIM(r.text("KETYP")), "Typ neu");
    EXPECT_EQ(rt::TRIM(r.text("PUKW")), "0,5");
}

TEST_F(CaptureRun, MissingTransferTableIsToldAndTheFormStillComes) {
    fs::create_directories(root / "e" / "leer");
    start_screen();
    object_form("33333", "001", "j", "n", "e", "\\leer");
    close_box();
    view().script().form().focus("kessel").keys("K").click("OK");
    next_object("n");
    EXPECT_EQ(run(), 0);
    ASSERT_GE(view().boxes().size(), 1u);
    EXPECT_EQ(view().boxes()[0].lines.at(1), "Transferdatei E:\\leer\\xkdobjekt.dbf nicht vorhanden    ");
    EXPECT_EQ(rt::TRIM(read(kCapture, kCapture, "33333001").text("KESSEL")), "K");
}

TEST_F(CaptureRun, CaptureTableWithoutItsIndexIsNotWorkedOn) {
    fs::path ntx;
    for (auto& e : fs::directory_iterator(root / "c" / "qor"))
        if (rt::UPPER(e.path().filename().string()) == "EXKDOBJEKT.NTX") ntx = e.path();
    ASSERT_FALSE(ntx.empty());
    fs::remove(ntx);
    start_screen();
    close_box();  // the index message
    close_box();  // the capture table cannot be worked on
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(view().forms().size(), 1u);  // no object form
    ASSERT_EQ(view().boxes().size(), 2u);
    EXPECT_EQ(view().boxes()[0].lines.at(1), "Index(e) \\qor\\exkdobjekt der Datei exkdobjekt nicht vorhanden    ");
    EXPECT_EQ(view().boxes()[1].lines.at(1), "Die Erfassungsdatei exkdobjekt kann nicht bearbeitet werden    ");
    EXPECT_EQ(view().boxes()[1].lines.at(3), "Den fehlenden Index legt anlagen-setup an    ");

    // The remedy the message names: the set-up tool builds the index, the next run captures.
    const test::ProcessResult setup = test::run_process({QOR_SETUP_TOOL}, {"QOR_DATA=" + root.string()});
    ASSERT_EQ(setup.exit_code, 0) << setup.out;
    next_view();
    start_screen();
    object_form("12345", "001", "n", "n");
    view().script().form().focus("kessel").keys("K").click("OK");
    next_object("n");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(rt::TRIM(read(kCapture, kCapture, "12345001").text("KESSEL")), "K");
}

// A capture table that another program holds is not worked on either; its index is there,
// so the message names no index to build.
TEST_F(CaptureRun, CaptureTableHeldByAnotherProgramIsNotWorkedOn) {
    test::OtherProgram other([] {
        db::DBSELECTAREA(1);
        db::DBUSEAREA(false, "", kCapture, "exkdobjekt", false);
        if (db::NETERR()) throw 1;
    });
    start_screen();
    view().script().form().keys("n").key(kKeyEnter);  // the lock prompt: give up
    close_box();
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(view().boxes().size(), 1u);
    EXPECT_EQ(view().boxes()[0].lines.at(1), "Die Erfassungsdatei exkdobjekt kann nicht bearbeitet werden    ");
    EXPECT_EQ(view().boxes()[0].lines.size(), 3u);
}

TEST_F(CaptureRun, FailedExportLeavesTheOldTransferTable) {
    capture_two_and_export();
    const std::string dbf = slurp(root / "e" / "transfer" / "xkdobjekt.dbf");
    const std::string dbt = slurp(root / "e" / "transfer" / "xkdobjekt.dbt");
    const std::string ntx = slurp(root / "e" / "transfer" / "xkdobjekt.ntx");
    // A capture record whose memo reference is broken makes the copy fail part way.
    write(kCapture, kCapture, "12345002", {{"KESSEL", std::string("x")}});
    {
        fs::path p = root / "c" / "qor" / "exkdobjekt.dbf";
        std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
        std::string all = slurp(p);
        std::size_t header = static_cast<unsigned char>(all[8]) | static_cast<unsigned char>(all[9]) << 8;
        f.seekp(static_cast<long>(header + 1215 + 1205));  // INFO of the second record
        f.write("    999999", 10);  // a block far past the memo file's end
    }
    next_view();
    start_screen();
    object_form("44444", "001", "n", "j", "e", "\\transfer");
    view().script().form().click("OK");
    next_object("n");
    close_box();  // the error: a damaged table is nothing to try again
    EXPECT_EQ(run(), 1);
    ASSERT_EQ(view().boxes().size(), 1u);
    EXPECT_EQ(view().boxes()[0].buttons, (std::vector<std::string>{"&Abbrechen"}));
    EXPECT_EQ(slurp(root / "e" / "transfer" / "xkdobjekt.dbf"), dbf);
    EXPECT_EQ(slurp(root / "e" / "transfer" / "xkdobjekt.dbt"), dbt);
    EXPECT_EQ(slurp(root / "e" / "transfer" / "xkdobjekt.ntx"), ntx);
}

// The medium fills up while the copy's last files are cleared away, after the new transfer
// files are in place: the error box says so, and Cancel leaves the new set.
TEST_F(CaptureRun, AFaultAfterTheNewTransferFilesAreInPlaceSaysSo) {
    capture_two_and_export();
    next_view();
    start_screen();
    object_form("44444", "001", "n", "j", "e", "\\transfer");
    view().script().form().click("OK");
    next_object("n");
    view().script().box().key(kKeyEsc);
    test::FileFaults faults;
    faults.arm([](const test::FileFaults::Step& s) { return s.text() == "remove xkdobjekt.jnl"; }, ENOSPC);
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(faults.fired());
    ASSERT_EQ(view().boxes().size(), 1u);
    EXPECT_TRUE(view().boxes()[0].lines.at(0).starts_with(
        "Die neuen Dateien stehen an ihrem Platz, nur ihr Abschluss schlug fehl: Datenträger voll"_cp))
        << rt::to_utf8(view().boxes()[0].lines.at(0));
    EXPECT_EQ(keys_in_order(kTransfer, kTransfer), (std::vector<std::string>{"12345001", "12345002", "44444001"}));
    // the end of the run finished what was left: the set alone
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(root / "e" / "transfer")) left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"xkdobjekt.dbf", "xkdobjekt.dbt", "xkdobjekt.ntx"}));
}

}  // namespace
}  // namespace e2e
