// The set-up tool, run as its own process on a data root in a temporary folder; its tables
// are read back by the table engine and by an independent reader (python3-dbfread).
#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "dbf/xbase.h"
#include "os/drives.h"
#include "runtime/text.h"
#include "support/process.h"
#include "table_fixture.h"

namespace fs = std::filesystem;

namespace {

using test::ProcessResult;

// Reads the whole file as raw bytes. The tests use it to compare a table byte for byte before and
// after a run, and to patch its header and records.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SetupTool : public StructureTableTest {
protected:
    void SetUp() override {
        StructureTableTest::SetUp();
        // Because this folder is removed, DriveOption can expect no c folder after a run on
        // another drive or after a refused call.
        fs::remove(root_ / "c");  // the tool makes the drive's folder itself
    }
    // Puts the executable named by QOR_SETUP_EXE in front of the arguments and runs it with
    // QOR_DATA set to root_. The tool's drive letters then resolve under this test's temporary
    // root.
    ProcessResult setup(std::vector<std::string> args = {}) {
        args.insert(args.begin(), QOR_SETUP_EXE);
        return test::run_process(args, {"QOR_DATA=" + root_.string()});
    }
};

TEST_F(SetupTool, CreatesTheInstallationTablesWithTheirIndexes) {
    const ProcessResult r = setup();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const fs::path qor = root_ / "c" / "qor";
    for (const char* f : {"exkdobjekt.dbf", "exkdobjekt.dbt", "exkdobjekt.ntx", "geraete.dbf", "geraete.ntx",
                          "whelp.dbf", "whelp.ntx"})
        EXPECT_TRUE(fs::exists(qor / f)) << f;
    // Seven files: the three tables, the memo file of exkdobjekt, and one index for each table.
    EXPECT_EQ(std::distance(fs::directory_iterator(qor), fs::directory_iterator()), 7);  // nothing else
    EXPECT_NE(r.out.find("exkdobjekt.dbf angelegt"), std::string::npos) << r.out;

    // Maps the drive letters in this process the same way the tool did, so C:\qor reaches the
    // files it just made.
    os::init_drives(root_);
    db::DBUSEAREA(true, "", "C:\\qor\\exkdobjekt", "", false);
    // 73 fields with INFO last is the capture layout KD7. An empty table shows the header alone
    // carries the structure.
    EXPECT_EQ(db::FCOUNT(), 73);
    EXPECT_EQ(db::FIELDNAME(73), "INFO");
    db::ORDLISTADD("C:\\qor\\exkdobjekt");
    db::DBAPPEND();
    db::fput("OBNR", "12345001");
    EXPECT_TRUE(db::DBSEEK("12345001"));  // the index follows OBNR

    db::DBUSEAREA(true, "", "C:\\qor\\geraete", "", false);
    db::ORDLISTADD("C:\\qor\\geraete");
    // The tool fills geraete with six records, keyed "1" to "6".
    EXPECT_EQ(db::RECCOUNT(), 6);
    const char* titles[] = {"Kessel", "Brenner", "Boiler", "Pumpe", "Festbrennstoff 1", "Festbrennstoff 2"};
    // Seeking from 6 down to 1 means each hit has to come from the index, not from the record
    // pointer already resting on the next record. Key i maps to titles[i - 1].
    for (int i = 6; i >= 1; --i) {
        ASSERT_TRUE(db::DBSEEK(std::to_string(i))) << i;
        EXPECT_EQ(rt::TRIM(db::fget("TITEL").text()), titles[i - 1]);
        EXPECT_EQ(rt::TRIM(db::fget("FELD1").text()), "Bezeichnung");
        EXPECT_EQ(rt::TRIM(db::fget("FELD6").text()), "Leistung kW");
    }

    db::DBUSEAREA(true, "", "C:\\qor\\whelp", "", false);
    db::ORDLISTADD("C:\\qor\\whelp");
    EXPECT_GT(db::FIELDPOS("FORMNR"), 0);
    EXPECT_GT(db::FIELDPOS("PDF"), 0);
    // A record appended while the index is open must be found through it, which shows the index
    // was built on FORMNR.
    db::DBAPPEND();
    db::fput("FORMNR", "EX0022");
    db::fput("PDF", "X17");
    EXPECT_TRUE(db::DBSEEK("EX0022"));
}

TEST_F(SetupTool, TablesReadBackWithAnIndependentReader) {
    // The import's exit code tells whether both python3 and dbfread are present; without them the
    // test is skipped instead of failed.
    if (test::run_process({"/usr/bin/python3", "-c", "import dbfread"}).exit_code != 0)
        GTEST_SKIP() << "python3-dbfread missing";
    ASSERT_EQ(setup().exit_code, 0);
    // Prints the capture table's field count, record length, first and last field names, the last
    // field's type and its record count, then GERAET, TITEL and FELD4 of each geraete record, then
    // whelp's field names. Every table is read as cp850.
    const std::string script = R"(
import sys
from dbfread import DBF
d = sys.argv[1]
t = DBF(d + '/exkdobjekt.dbf', encoding='cp850')
print(len(t.fields), t.header.recordlen, t.field_names[0], t.field_names[-1], t.fields[-1].type, len(list(t)))
for r in DBF(d + '/geraete.dbf', encoding='cp850'):
    print(r['GERAET'], r['TITEL'], r['FELD4'], sep='|')
h = DBF(d + '/whelp.dbf', encoding='cp850')
print(h.field_names)
)";
    const ProcessResult py = test::run_process({"/usr/bin/python3", "-c", script, (root_ / "c" / "qor").string()});
    ASSERT_EQ(py.exit_code, 0) << py.out;
    // The capture table is empty after setup (0 records), and FELD4 holds "Baujahr" in all six
    // devices.
    EXPECT_EQ(py.out,
              "73 1215 OBNR INFO M 0\n"
              "1|Kessel|Baujahr\n2|Brenner|Baujahr\n3|Boiler|Baujahr\n4|Pumpe|Baujahr\n"
              "5|Festbrennstoff 1|Baujahr\n6|Festbrennstoff 2|Baujahr\n"
              "['FORMNR', 'PDF']\n");
}

// A second run finds the tables and leaves them as they are, data and all.
TEST_F(SetupTool, NeverOverwritesAnExistingTable) {
    ASSERT_EQ(setup().exit_code, 0);
    os::init_drives(root_);
    db::DBUSEAREA(true, "", "C:\\qor\\geraete", "", false);
    // Changes record 5 in place. A second run that recreated or refilled the table would lose this
    // title.
    db::DBGOTO(5);
    db::fput("TITEL", "Leerfeld");
    db::DBCLOSEAREA();

    const ProcessResult again = setup();
    ASSERT_EQ(again.exit_code, 0) << again.out;
    EXPECT_NE(again.out.find("geraete.dbf ist schon vorhanden und bleibt unverändert"), std::string::npos)
        << again.out;
    // If no line mentions "Index", no index was built or rebuilt on the second run.
    EXPECT_EQ(again.out.find("Index"), std::string::npos) << again.out;  // every index is there
    db::DBUSEAREA(true, "", "C:\\qor\\geraete", "", false);
    // Still six records and the edited title, so the table was neither recreated nor appended to.
    EXPECT_EQ(db::RECCOUNT(), 6);
    db::DBGOTO(5);
    EXPECT_EQ(rt::TRIM(db::fget("TITEL").text()), "Leerfeld");
}

// A table whose index file is gone gets its index again, on the key it was made with, over
// the records it holds; the table itself stays as it was.
TEST_F(SetupTool, BuildsTheMissingIndexOfAnExistingTable) {
    ASSERT_EQ(setup().exit_code, 0);
    os::init_drives(root_);
    struct Case {
        const char* name;
        const char* key_field;
        std::vector<std::string> keys;  // appended, out of order
    };
    // Each table is left with a known number of records in non-sorted order: 3 in exkdobjekt, the
    // 6 from setup in geraete, 2 in whelp. These counts appear in the expected messages below.
    const Case cases[] = {
        {"exkdobjekt", "OBNR", {"22222001", "11111002", "11111001"}},
        {"geraete", "GERAET", {}},  // its six records from the first run
        {"whelp", "FORMNR", {"EX021", "EX0022"}},
    };
    // Holds each .dbf as it was after the appends. The tool must write only the .ntx, so these
    // bytes must come back unchanged.
    std::map<std::string, std::string> before;
    for (const Case& c : cases) {
        const std::string base = std::string("C:\\qor\\") + c.name;
        db::DBUSEAREA(true, "", base, "", false);
        for (const std::string& k : c.keys) {
            db::DBAPPEND();
            db::fput(c.key_field, k);
        }
        // The area is closed before its bytes are taken and its index file deleted.
        db::DBCLOSEAREA();
        before[c.name] = slurp(root_ / "c" / "qor" / (std::string(c.name) + ".dbf"));
        fs::remove(root_ / "c" / "qor" / (std::string(c.name) + ".ntx"));
    }

    const ProcessResult r = setup();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("Fehlender Index exkdobjekt.ntx auf OBNR angelegt (3 Datensätze)"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Fehlender Index geraete.ntx auf GERAET angelegt (6 Datensätze)"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Fehlender Index whelp.ntx auf FORMNR angelegt (2 Datensätze)"), std::string::npos)
        << r.out;
    for (const Case& c : cases) {
        const std::string base = std::string("C:\\qor\\") + c.name;
        EXPECT_EQ(slurp(root_ / "c" / "qor" / (std::string(c.name) + ".dbf")), before[c.name]) << c.name;
        db::DBUSEAREA(true, "", base, "", false);
        db::ORDLISTADD(base);
        std::vector<std::string> in_order, sorted;
        // Walks the records in index order. Matching a sorted copy proves key order, and matching
        // RECCOUNT proves every record appears exactly once.
        for (db::DBGOTOP(); !db::Eof(); db::DBSKIP()) in_order.push_back(rt::TRIM(db::fget(c.key_field).text()));
        sorted = in_order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(in_order, sorted) << c.name;
        EXPECT_EQ(static_cast<long>(in_order.size()), db::RECCOUNT()) << c.name;
        // Each appended key must also be found by seek, not just walked over.
        for (const std::string& k : c.keys) EXPECT_TRUE(db::DBSEEK(k)) << c.name << " " << k;
        db::DBCLOSEAREA();
    }
}

// An index that does not match its table (records another program appended without it, the
// file of another table's index, a key changed behind it) is built anew, and the tool says
// so; a second run finds every index matching.
TEST_F(SetupTool, RebuildsAnIndexThatDoesNotMatchItsTable) {
    ASSERT_EQ(setup().exit_code, 0);
    os::init_drives(root_);
    const fs::path qor = root_ / "c" / "qor";
    struct Case {
        const char* name;
        const char* key_field;
        // A std::function, because the whelp case captures qor by reference while the others
        // capture nothing.
        std::function<void()> spoil;
        std::vector<std::string> keys;  // the keys the table holds afterwards
    };
    const Case cases[] = {
        {"exkdobjekt", "OBNR",
         [] {
             // Appends without opening the index, so the .ntx lacks both new keys.
             db::DBUSEAREA(true, "", "C:\\qor\\exkdobjekt", "", false);
             for (const char* k : {"22222001", "11111001"}) {
                 db::DBAPPEND();
                 db::fput("OBNR", k);
             }
             db::DBCLOSEAREA();
         },
         {"11111001", "22222001"}},
        {"whelp", "FORMNR", [&] { fs::copy_file(qor / "geraete.ntx", qor / "whelp.ntx", fs::copy_options::overwrite_existing); },
         {}},
        {"geraete", "GERAET",
         [] {
             // Record 2's key goes from "2" to "7" behind the index's back, so the walk must give
             // 1, 3 to 6, then 7.
             db::DBUSEAREA(true, "", "C:\\qor\\geraete", "", false);
             db::DBGOTO(2);
             db::fput("GERAET", "7");
             db::DBCLOSEAREA();
         },
         {"1", "3", "4", "5", "6", "7"}},
    };
    // All three tables are spoiled before a single run, so one run has to find and rebuild every
    // mismatch.
    for (const Case& c : cases) c.spoil();
    const ProcessResult r = setup();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(r.out.find(std::string("Index passte nicht zur Tabelle, neuer Index ") + c.name + ".ntx auf " +
                             c.key_field + " angelegt"),
                  std::string::npos)
            << r.out;
        const std::string base = std::string("C:\\qor\\") + c.name;
        db::DBUSEAREA(true, "", base, "", false);
        db::ORDLISTADD(base);
        std::vector<std::string> in_order;
        for (db::DBGOTOP(); !db::Eof(); db::DBSKIP()) in_order.push_back(rt::TRIM(db::fget(c.key_field).text()));
        EXPECT_EQ(in_order, c.keys);
        for (const std::string& k : c.keys) EXPECT_TRUE(db::DBSEEK(k)) << k;
        db::DBCLOSEAREA();
    }
    // A third run must find every rebuilt index matching and print no index line.
    const ProcessResult again = setup();
    ASSERT_EQ(again.exit_code, 0) << again.out;
    EXPECT_EQ(again.out.find("Index"), std::string::npos) << again.out;
}

// Records that a crash left (an end mark and NULs where a record was to be, NUL bytes in a
// field, a NUL flag) get a line each, in the capture table and in the transfer table named
// by --transfer; their NULs and flags become blanks, and the index follows the mended keys.
TEST_F(SetupTool, ReportsAndMendsRecordsACrashLeftInTheCaptureAndTransferTables) {
    ASSERT_EQ(setup().exit_code, 0);
    // The transfer table lives on drive E: under root_/e/transfer.
    fs::create_directories(root_ / "e" / "transfer");
    os::init_drives(root_);
    db::DBUSEAREA(true, "", "C:\\qor\\exkdobjekt", "", false);
    db::ORDLISTADD("C:\\qor\\exkdobjekt");
    for (const char* k : {"11111001", "22222001", "33333001"}) {
        db::DBAPPEND();
        db::fput("OBNR", k);
        // KESSEL gets a value so record 3 has text for the later NUL to land in.
        db::fput("KESSEL", "Vitola");
    }
    db::DbExport("E:\\transfer\\xkdobjekt");
    db::DBUSEAREA(true, "", "E:\\transfer\\xkdobjekt", "", false);
    // Both tables end up with an index on OBNR before the damage is done.
    db::DBCREATEINDEX("E:\\transfer\\xkdobjekt", "obnr");
    db::DBCLOSEALL();
    const fs::path capture = root_ / "c" / "qor" / "exkdobjekt.dbf", transfer = root_ / "e" / "transfer" / "xkdobjekt.dbf";
    // Reads the header length from bytes 8 and 9 and the record length from bytes 10 and 11, both
    // little-endian. It passes them to f, then writes the changed bytes back over the file.
    auto spoil = [](const fs::path& p, const std::function<void(std::string&, std::size_t, std::size_t)>& f) {
        std::string b = slurp(p);
        const std::size_t hlen = uint8_t(b[8]) | uint8_t(b[9]) << 8, rlen = uint8_t(b[10]) | uint8_t(b[11]) << 8;
        f(b, hlen, rlen);
        std::ofstream(p, std::ios::binary | std::ios::trunc) << b;
    };
    spoil(capture, [](std::string& b, std::size_t h, std::size_t r) {
        // Record 2 starts at h + r. All its bytes become NUL, then its deletion flag becomes the
        // end mark 0x1A.
        std::fill_n(b.begin() + long(h + r), r, '\0');
        b[h + r] = '\x1A';
        std::size_t kessel = 1;  // the field's offset in the record, from the descriptors
        // Descriptors are 32 bytes each and start at byte 32, with the field length at byte 16.
        // Summing the lengths before KESSEL, starting from 1 for the deletion flag, gives its
        // offset within the record.
        for (std::size_t d = 32; std::string(b.data() + d) != "KESSEL"; d += 32) kessel += uint8_t(b[d + 16]);
        b[h + 2 * r + kessel + 2] = '\0';  // "Vi\0ola"
    });
    // Only transfer record 1's deletion flag becomes NUL; its fields stay intact.
    spoil(transfer, [](std::string& b, std::size_t h, std::size_t) { b[h] = '\0'; });

    const ProcessResult r = setup({"--transfer", "E:\\transfer"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    // The first line is matched as a prefix only, because record 2 has NULs in every field and the
    // list goes on past PERSNR. The capture index is rebuilt because record 2's OBNR is now blank.
    for (const char* line :
         {"Satz 2 in C:\\qor\\exkdobjekt.dbf: Löschkennzeichen 0x1A durch Leerzeichen ersetzt (Satz gilt als "
          "vorhanden); NUL-Bytes in OBNR, OBBEZ, PERSNR",
          "Satz 3 in C:\\qor\\exkdobjekt.dbf: NUL-Bytes in KESSEL durch Leerzeichen ersetzt\n",
          "Satz 1 in E:\\transfer\\xkdobjekt.dbf: Löschkennzeichen 0x00 durch Leerzeichen ersetzt (Satz gilt als "
          "vorhanden)\n",
          "Index passte nicht zur Tabelle, neuer Index exkdobjekt.ntx auf OBNR angelegt"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    // No NUL may remain anywhere after the header of either file.
    for (const fs::path& p : {capture, transfer}) {
        const std::string b = slurp(p);
        const std::size_t hlen = uint8_t(b[8]) | uint8_t(b[9]) << 8;
        EXPECT_EQ(b.find('\0', hlen), std::string::npos) << p;
    }
    db::DBUSEAREA(true, "", "C:\\qor\\exkdobjekt", "", false);
    db::ORDLISTADD("C:\\qor\\exkdobjekt");
    EXPECT_EQ(db::RECCOUNT(), 3);  // none dropped
    EXPECT_TRUE(db::DbIndexMatches());
    EXPECT_TRUE(db::DBSEEK("33333001"));
    // The NUL became a blank in place, so the text keeps its width.
    EXPECT_EQ(rt::TRIM(db::fget("KESSEL").text()), "Vi ola");
    db::DBCLOSEALL();
    // A run on the mended tables reports no record at all.
    const ProcessResult again = setup({"--transfer", "E:\\transfer"});
    ASSERT_EQ(again.exit_code, 0) << again.out;
    EXPECT_EQ(again.out.find("Satz "), std::string::npos) << again.out;
}

TEST_F(SetupTool, DriveOption) {
    const ProcessResult d = setup({"--drive", "d"});
    ASSERT_EQ(d.exit_code, 0) << d.out;
    EXPECT_TRUE(fs::exists(root_ / "d" / "qor" / "geraete.dbf"));
    EXPECT_FALSE(fs::exists(root_ / "c"));

    // A path as the drive, a missing value and an unknown option each exit with 2 and print the
    // usage line.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--drive", "../x"},
                                                std::vector<std::string>{"--drive"},
                                                std::vector<std::string>{"--laufwerk", "C"}}) {
        const ProcessResult r = setup(bad);
        EXPECT_EQ(r.exit_code, 2) << r.out;
        EXPECT_NE(r.out.find("Aufruf: anlagen-setup"), std::string::npos) << r.out;
    }
    // Refused calls make no drive folder either.
    EXPECT_FALSE(fs::exists(root_ / "c"));
}

// A letter that drives.conf points elsewhere is not the tool's to make: it says so, makes
// nothing, and leaves the drive's default folder that was there before as it was.
TEST_F(SetupTool, LeavesADriveThatPointsElsewhereAsItWas) {
    const fs::path missing = root_ / "fehlt";
    fs::create_directories(root_ / "c");
    // The first entry points C at a folder that does not exist; the second names no folder at all.
    // Each case has its own expected message.
    for (const auto& [entry, said] : {std::pair<std::string, std::string>{"C = " + missing.string(),
                                                                          "Laufwerk C: (" + missing.string() +
                                                                              ") ist nicht vorhanden"},
                                      {"C =", "Laufwerk C: ist in " + (root_ / "drives.conf").string() +
                                                  " ohne Ordner eingetragen"}}) {
        // Overwritten each time, so each run sees only the current entry.
        std::ofstream(root_ / "drives.conf") << entry << "\n";
        const ProcessResult r = setup();
        // Exit code 1 here, unlike 2 for a bad command line.
        EXPECT_EQ(r.exit_code, 1) << r.out;
        EXPECT_NE(r.out.find(said), std::string::npos) << r.out;
        EXPECT_FALSE(fs::exists(missing));
        // The existing c folder must stay, still empty, because the tool makes nothing on C: while
        // drives.conf points it elsewhere.
        EXPECT_TRUE(fs::is_directory(root_ / "c"));
        EXPECT_TRUE(fs::is_empty(root_ / "c"));
    }
}

}  // namespace
