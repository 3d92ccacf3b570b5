// The set-up tool, run as its own process on a data root in a temporary folder; its tables
// are read back by the table engine and by an independent reader (python3-dbfread).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "dbf/xbase.h"
#include "os/drives.h"
#include "runtime/text.h"
#include "table_fixture.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct ProcessResult {
    int exit_code = -1;
    std::string out;  // standard output and standard error
};

// Runs a program with arguments (no shell), with extra environment entries.
ProcessResult run(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env = {}) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> env_store(extra_env);
    for (char** e = environ; *e; ++e) env_store.emplace_back(*e);
    std::vector<char*> env;
    for (auto& e : env_store) env.push_back(e.data());
    env.push_back(nullptr);

    int fds[2];
    if (::pipe(fds) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    ProcessResult r;
    if (rc != 0) {
        ::close(fds[0]);
        return r;
    }
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) r.out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SetupTool : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        fs::remove(root_ / "c");  // the tool makes the drive's folder itself
    }
    ProcessResult setup(std::vector<std::string> args = {}) {
        args.insert(args.begin(), QOR_SETUP_EXE);
        return run(args, {"QOR_DATA=" + root_.string()});
    }
};

TEST_F(SetupTool, CreatesTheInstallationTablesWithTheirIndexes) {
    const ProcessResult r = setup();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const fs::path qor = root_ / "c" / "qor";
    for (const char* f : {"exkdobjekt.dbf", "exkdobjekt.dbt", "exkdobjekt.ntx", "geraete.dbf", "geraete.ntx",
                          "whelp.dbf", "whelp.ntx"})
        EXPECT_TRUE(fs::exists(qor / f)) << f;
    EXPECT_EQ(std::distance(fs::directory_iterator(qor), fs::directory_iterator()), 7);  // nothing else
    EXPECT_NE(r.out.find("exkdobjekt.dbf angelegt"), std::string::npos) << r.out;

    os::init_drives(root_);
    db::DBUSEAREA(true, "", "C:\\qor\\exkdobjekt", "", false);
    EXPECT_EQ(db::FCOUNT(), 73);
    EXPECT_EQ(db::FIELDNAME(73), "INFO");
    db::ORDLISTADD("C:\\qor\\exkdobjekt");
    db::DBAPPEND();
    db::fput("OBNR", "12345001");
    EXPECT_TRUE(db::DBSEEK("12345001"));  // the index follows OBNR

    db::DBUSEAREA(true, "", "C:\\qor\\geraete", "", false);
    db::ORDLISTADD("C:\\qor\\geraete");
    EXPECT_EQ(db::RECCOUNT(), 6);
    const char* titles[] = {"Kessel", "Brenner", "Boiler", "Pumpe", "Festbrennstoff 1", "Festbrennstoff 2"};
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
    db::DBAPPEND();
    db::fput("FORMNR", "EX0022");
    db::fput("PDF", "X17");
    EXPECT_TRUE(db::DBSEEK("EX0022"));
}

TEST_F(SetupTool, TablesReadBackWithAnIndependentReader) {
    if (run({"/usr/bin/python3", "-c", "import dbfread"}).exit_code != 0) GTEST_SKIP() << "python3-dbfread missing";
    ASSERT_EQ(setup().exit_code, 0);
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
    const ProcessResult py = run({"/usr/bin/python3", "-c", script, (root_ / "c" / "qor").string()});
    ASSERT_EQ(py.exit_code, 0) << py.out;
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
    db::DBGOTO(5);
    db::fput("TITEL", "Leerfeld");
    db::DBCLOSEAREA();

    const ProcessResult again = setup();
    ASSERT_EQ(again.exit_code, 0) << again.out;
    EXPECT_NE(again.out.find("geraete.dbf ist schon vorhanden und bleibt unverändert"), std::string::npos)
        << again.out;
    EXPECT_EQ(again.out.find("Index"), std::string::npos) << again.out;  // every index is there
    db::DBUSEAREA(true, "", "C:\\qor\\geraete", "", false);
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
    const Case cases[] = {
        {"exkdobjekt", "OBNR", {"22222001", "11111002", "11111001"}},
        {"geraete", "GERAET", {}},  // its six records from the first run
        {"whelp", "FORMNR", {"EX021", "EX0022"}},
    };
    std::map<std::string, std::string> before;
    for (const Case& c : cases) {
        const std::string base = std::string("C:\\qor\\") + c.name;
        db::DBUSEAREA(true, "", base, "", false);
        for (const std::string& k : c.keys) {
            db::DBAPPEND();
            db::fput(c.key_field, k);
        }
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
        for (db::DBGOTOP(); !db::Eof(); db::DBSKIP()) in_order.push_back(rt::TRIM(db::fget(c.key_field).text()));
        sorted = in_order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(in_order, sorted) << c.name;
        EXPECT_EQ(static_cast<long>(in_order.size()), db::RECCOUNT()) << c.name;
        for (const std::string& k : c.keys) EXPECT_TRUE(db::DBSEEK(k)) << c.name << " " << k;
        db::DBCLOSEAREA();
    }
}

TEST_F(SetupTool, DriveOption) {
    const ProcessResult d = setup({"--drive", "d"});
    ASSERT_EQ(d.exit_code, 0) << d.out;
    EXPECT_TRUE(fs::exists(root_ / "d" / "qor" / "geraete.dbf"));
    EXPECT_FALSE(fs::exists(root_ / "c"));

    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--drive", "../x"},
                                                std::vector<std::string>{"--drive"},
                                                std::vector<std::string>{"--laufwerk", "C"}}) {
        const ProcessResult r = setup(bad);
        EXPECT_EQ(r.exit_code, 2) << r.out;
        EXPECT_NE(r.out.find("Aufruf: anlagen-setup"), std::string::npos) << r.out;
    }
    EXPECT_FALSE(fs::exists(root_ / "c"));
}

}  // namespace
