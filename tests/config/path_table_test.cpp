// The path table reading on a real path table in a temporary data root.
//
// Path table layout of these tests (the caller's choice): ANWENDUNG C8 and PFAD C60 in
// C:\QOR\pfade.dbf, with the index pfade.ntx on ANWENDUNG, opened shared in work area 5.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "config/path_table.h"
#include "dbf/xbase.h"
#include "kit/keys.h"
#include "os/drives.h"
#include "os/files.h"
#include "runtime/compare.h"
#include "runtime/settings.h"
#include "runtime/text.h"
#include "frame/installation.h"

namespace {

const char* const kTable = "C:\\QOR\\pfade";

class PathTable : public test::Installation {
protected:
    void SetUp() override {
        test::Installation::SetUp();
        table_access_settings();
        rt::PUBLIC("uverz", "");
        rt::PUBLIC("expfad", "\\qor\\");
        std::filesystem::create_directories(root / "c" / "qor");
        fresh();
    }
    // An empty path table with its index, closed.
    void fresh() {
        db::DBSELECTAREA(5);
        db::DBCLOSEAREA();
        db::DBCREATE(kTable, {{"ANWENDUNG", 'C', 8, 0}, {"PFAD", 'C', 60, 0}});
        db::DBUSEAREA(false, "", kTable, "pfade", false);
        db::DBCREATEINDEX("C:\\QOR\\pfade", "ANWENDUNG");
        db::DBCLOSEAREA();
    }
    void open() {
        db::DBSELECTAREA(5);
        db::DBUSEAREA(false, "", kTable, "pfade", true);
        db::ORDLISTCLEAR();
        db::ORDLISTADD("C:\\QOR\\pfade");
    }
    void put(const std::string& key, const std::string& folder) {
        db::DBSELECTAREA(5);
        if (!db::USED()) open();
        db::DBAPPEND();
        db::fput("ANWENDUNG", key);
        db::fput("PFAD", folder);
        db::DBUNLOCKALL();
    }
    // Opens the table (when closed) and reads it: key -> folders, in record order.
    std::multimap<std::string, std::string> contents() {
        db::DBSELECTAREA(5);
        if (!db::USED()) open();
        std::multimap<std::string, std::string> m;
        for (long r = 1; r <= db::RECCOUNT(); ++r) {
            db::DBGOTO(r);
            m.emplace(rt::TRIM(db::fget("ANWENDUNG").text()), rt::TRIM(db::fget("PFAD").text()));
        }
        return m;
    }
    bool folder_exists(const std::string& dos) { return std::filesystem::is_directory(os::resolve(dos)); }
    std::string var(const char* name) { return rt::mvar(name).text(); }
};

TEST_F(PathTable, EmptyTableGetsEveryKeyOnceAndTheDefaultFolders) {
    open();
    ASSERT_EQ(os::DIRCHANGE("C:\\QOR"), 0);  // relative default folders go below the current folder
    EXPECT_TRUE(config::PFADEINLESE());
    EXPECT_FALSE(db::USED());  // the path table's work area is closed

    auto m = contents();
    EXPECT_EQ(m.size(), 48u);
    for (const auto& [key, folder] : m) EXPECT_EQ(m.count(key), 1u) << key;
    EXPECT_EQ(m.find("OFFICE")->second, "QOR\\OFFICE");
    EXPECT_EQ(m.find("EXEPFAD")->second, "\\QOR");

    const std::map<std::string, std::string> expected = {
        {"pfad", "\\QOR\\QOR\\"},          {"adresspfad", "\\QOR\\MERVA\\"},   {"borpfad", "\\QOR\\BOREAL\\"},
        {"angpfad", "\\QOR\\ANG\\"},       {"archpfad", "\\QOR\\ARCHIV\\"},    {"arrpfad", "\\QOR\\STICH\\"},
        {"badpfad", "\\ZEBO\\MP\\#LISTEN\\"}, {"datanormpfad", "\\QOR\\DATANORM\\"}, {"durnopfad", "\\QOR\\NOSK\\"},
        {"bildpfad", "\\QOR\\BILD\\"},     {"exepfad", "\\QOR\\"},             {"expfad", "\\QOR\\EXPORT\\"},
        {"faktpfad", "\\QOR\\FAKT\\"},     {"flpfad", "\\QOR\\QOR\\"},         {"gaebpfad", "\\QOR\\GAEB\\"},
        {"gispfad", "\\VUL\\"},            {"lintrapfad", "\\qor\\lintra\\"},  {"gutpfad", "\\QOR\\GUT\\"},
        {"hilfepfad", "\\QOR\\HILFE\\"},   {"hilfenpfad", "\\QOR\\HILFEN\\"},  {"qorpfad", "\\QOR\\QOR\\"},
        {"impfad", "\\QOR\\IMPORT\\"},     {"kdpfad", "\\QOR\\KD\\"},          {"kdaufpfad", "\\QOR\\KDAUF\\"},
        {"lagerpfad", "\\QOR\\LAGER\\"},   {"samopfad", "\\QOR\\BOREAL\\"},    {"localpfad", "C:\\QOR\\"},
        {"lptpfad", "\\QOR\\DRUCK\\"},     {"lvzpfad", "\\QOR\\LVZ\\"},        {"masspfad", "\\QOR\\AUFMASS\\"},
        {"montpfad", "\\QOR\\MONTEUR\\"},  {"mustpfad", "\\QOR\\MUSTER\\"},    {"officepfad", "\\QOR\\OFFICE\\"},
        {"vorlagenpfad", "\\QOR\\VORLAGEN\\"}, {"reportpfad", "\\QOR\\REPORT\\"}, {"recpfad", "\\QOR\\REC\\"},
        {"sichpfad", "\\QOR\\SICH\\"},     {"datapfad", "\\QOR\\BOREAL\\"},    {"stpfad", "\\QOR\\STAMM\\"},
        {"karunpfad", "\\KARUN\\K001\\"},  {"pelmapfad", "\\QOR\\PELMA\\"},    {"uglpfad", "\\QOR\\UGL\\"},
        {"vorpfad", "\\QOR\\VOR\\"},       {"mailpfad", "\\QOR\\MAIL\\"},      {"pdfpfad", "\\QOR\\PDF\\"},
        {"updatepfad", "\\QOR\\UPDATE\\"}, {"upzielpfad", "C:\\QOR\\BOREAL\\"}, {"externpfad", "C:\\QOR\\EXTERN\\"},
    };
    EXPECT_EQ(expected.size(), 48u);
    for (const auto& [name, folder] : expected) EXPECT_EQ(var(name.c_str()), folder) << name;

    // The default folders were created through the drive map; a relative one below the
    // current folder, one whose parent is missing not at all.
    for (const char* f : {"C:\\QOR\\EXPORT", "C:\\QOR\\STAMM", "C:\\QOR\\HILFEN", "C:\\VUL", "C:\\QOR\\QOR\\OFFICE"})
        EXPECT_TRUE(folder_exists(f)) << f;
    EXPECT_FALSE(folder_exists("C:\\ZEBO"));

    // A second reading finds every key and appends nothing.
    open();
    EXPECT_TRUE(config::PFADEINLESE());
    EXPECT_EQ(contents().size(), 48u);
}

TEST_F(PathTable, LowerCaseProgramFolderTakesTheFallback) {
    struct Case {
        const char* key;
        const char* stored;
        const char* variable;
        const char* expected;
    } cases[] = {
        {"ADRESSE", "\\qor", "adresspfad", "\\QOR\\STAMM\\"},  // the folder of STAMM
        {"ADRESSE", "\\QOR", "adresspfad", "\\QOR\\"},
        {"SUCHWORT", "\\qor\\", "arrpfad", "\\QOR\\QOR\\"},  // the folder of QOR
        {"SUCHWORT", "\\QOR\\", "arrpfad", "\\QOR\\"},
        {"QORLAGER", " \\qor ", "lagerpfad", "\\qor\\lager\\"},
        {"QORLAGER", "\\Qor", "lagerpfad", "\\Qor\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.stored);
        fresh();
        put(c.key, c.stored);
        EXPECT_TRUE(config::PFADEINLESE());
        EXPECT_EQ(var(c.variable), c.expected);
        EXPECT_EQ(contents().find(c.key)->second, rt::TRIM(c.stored));  // no write-back
    }
}

TEST_F(PathTable, BackupKarunAndPelmaFoldersAreWrittenBack) {
    open();
    put("QOR", "\\Qor\\Qor");
    put("SICHPFAD", "\\qor\\qor\\");
    put("KARUN", "\\qor");
    put("PELMA", "\\QOR\\");
    put("STAMM", "\\DATEN\\STAMM");
    EXPECT_TRUE(config::PFADEINLESE());
    EXPECT_EQ(var("sichpfad"), "\\QOR\\SICH\\");
    EXPECT_EQ(var("karunpfad"), "\\KARU\\K001");
    EXPECT_EQ(var("pelmapfad"), "\\QOR\\PELMA\\");
    EXPECT_EQ(var("stpfad"), "\\DATEN\\STAMM\\");
    auto m = contents();
    EXPECT_EQ(m.size(), 48u);
    EXPECT_EQ(m.find("SICHPFAD")->second, "\\QOR\\SICH\\");
    EXPECT_EQ(m.find("KARUN")->second, "\\KARU\\K001");
    EXPECT_EQ(m.find("PELMA")->second, "\\QOR\\PELMA\\");
    EXPECT_EQ(m.find("STAMM")->second, "\\DATEN\\STAMM");  // no fallback, no write-back
}

// The KARUN record is locked by another program: the user gives up at the lock prompt,
// the variable keeps its fallback and the record its folder.
TEST_F(PathTable, RefusedWriteBackLockLeavesTheRecord) {
    put("KARUN", "\\QOR\\");
    db::DBSELECTAREA(5);
    db::DBCLOSEAREA();
    test::OtherProgram other([] {
        db::DBSELECTAREA(1);
        db::DBUSEAREA(false, "", kTable, "pfade", true);
        db::DBGOTO(1);
        if (db::NETERR() || !db::RLOCK()) throw 1;
    });
    view.script().form().keys("n").key(kit::kKeyEnter);
    open();
    EXPECT_TRUE(config::PFADEINLESE());
    ASSERT_EQ(view.forms().size(), 1u);
    EXPECT_EQ(view.forms()[0].opened.entries.at(1).text, "Satz in PFADE von einer anderen Anwendung im Netz gesperrt");
    EXPECT_EQ(var("karunpfad"), "\\KARU\\K001");
    other.release();
    auto m = contents();
    EXPECT_EQ(m.size(), 48u);
    EXPECT_EQ(m.find("KARUN")->second, "\\QOR\\");
}

// A key whose record has a blank folder gets the default folder in that record, once:
// the table does not grow on every reading and the reading sees the folder.
TEST_F(PathTable, BlankFolderIsFilledInPlace) {
    open();
    put("ADRESSE", "");
    put("GIS", "        \\GEO");  // blank in its first eight characters: counts as blank
    for (int pass = 0; pass < 2; ++pass) {
        open();
        EXPECT_TRUE(config::PFADEINLESE());
        auto m = contents();
        EXPECT_EQ(m.size(), 48u);
        EXPECT_EQ(m.find("ADRESSE")->second, "\\QOR\\MERVA");
        EXPECT_EQ(m.find("GIS")->second, "\\VUL");
        EXPECT_EQ(var("adresspfad"), "\\QOR\\MERVA\\");
    }
}

TEST_F(PathTable, LookupOfAMissingKeyGivesUverz) {
    open();
    put("QORANG", "\\QOR\\ANG");
    put("QOR", "\\QOR\\QOR");
    put("UGLPFAD", "\\QOR\\UGL");
    EXPECT_EQ(config::PFADE("NIXDA"), "");
    EXPECT_TRUE(db::Eof());
    EXPECT_EQ(config::PFADE("QOR"), "\\QOR\\QOR\\");  // "QOR" before "QORANG"
    EXPECT_EQ(rt::TRIM(db::fget("ANWENDUNG").text()), "QOR");
    EXPECT_EQ(config::PFADE("UGL"), "\\QOR\\UGL\\");
    rt::assign("uverz", "\\LEER\\");
    EXPECT_EQ(config::PFADE("NIXDA"), "\\LEER\\");
}

TEST_F(PathTable, ExactComparisonStaysOnAfterwards) {
    EXPECT_TRUE(rt::eq("FLOSKELX", "FLOSKEL"));
    open();
    config::PFADEINLESE();
    EXPECT_TRUE(rt::SET(rt::SET_EXACT).truthy());
    EXPECT_FALSE(rt::eq("FLOSKELX", "FLOSKEL"));
    EXPECT_TRUE(rt::eq("FLOSKEL ", "FLOSKEL"));  // trailing blanks still ignored
    EXPECT_FALSE(rt::eq("QOR", ""));
}

TEST_F(PathTable, MkdirCreatesAndReturnsToTheProgramFolder) {
    std::filesystem::create_directories(root / "c" / "start");
    ASSERT_EQ(os::DIRCHANGE("C:\\START"), 0);
    // Before the path table has been read there is no program folder: back where we were.
    EXPECT_TRUE(config::MKDIR("C:\\QOR\\NEU"));
    EXPECT_TRUE(folder_exists("C:\\QOR\\NEU"));
    EXPECT_EQ(os::CURDIR(), "START");
    // A folder that cannot be made: nothing changes, nothing shown.
    EXPECT_TRUE(config::MKDIR("C:\\FEHLT\\A\\B"));
    EXPECT_FALSE(folder_exists("C:\\FEHLT"));
    EXPECT_EQ(os::CURDIR(), "START");

    rt::PUBLIC("exepfad", "\\QOR\\");
    EXPECT_TRUE(config::MKDIR("\\QOR\\NEU2"));
    EXPECT_TRUE(folder_exists("C:\\QOR\\NEU2"));
    EXPECT_EQ(os::CURDIR(), "QOR");
    EXPECT_TRUE(view.forms().empty());
    EXPECT_TRUE(view.boxes().empty());
}

}  // namespace
