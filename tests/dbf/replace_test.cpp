// The export replaces a transfer set (table, memo file, index) all or nothing: a child
// process runs the export's sequence of calls while the file layer makes one step fail or
// end the process; afterwards the set reads, as the import and the next export read it,
// either as the old set or as the new one, whole.
#include <sys/resource.h>

#include <csignal>
#include <map>
#include <set>

#include "dbf/file_faults.h"
#include "dbf/file_replace.h"
#include "fixture.h"
#include "os/error_handler.h"
#include "runtime/cp850.h"
#include "runtime/error.h"
#include "runtime/text.h"

using namespace db;
namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;  // OBNR, INFO in key order

const Rows kOld = {{"A1", "alte Notiz"}, {"A2", ""}, {"A3", std::string(700, 'a')}};
const Rows kNew = {{"N1", std::string(1500, 'n')}, {"N2", ""}, {"N3", "drei"}, {"N4", "vier"}, {"N5", "fünf"_cp}};
const Rows kNext = {{"Z1", "z"}};

class Replace : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        rt::SET(rt::SET_EXCLUSIVE, false);  // the run's default: the copy is opened shared
        make_source("alt", kOld);
        make_source("neu", kNew);
        make_source("naechst", kNext);
        fs::create_directories(root / "c" / "ziel");
        transfer("alt", "ziel");
        for (const char* f : {"x.dbf", "x.dbt", "x.ntx"}) old_set[f] = bytes("ziel/" + std::string(f));
    }

    static void make_source(const std::string& name, Rows rows) {
        DBCREATE("C:\\" + name, kLayout);
        DBUSEAREA(false, "", "C:\\" + name, "", false);
        DBCREATEINDEX("C:\\" + name, "OBNR");
        std::reverse(rows.begin(), rows.end());  // appended against key order
        for (const auto& [obnr, info] : rows) {
            DBAPPEND();
            fput("OBNR", obnr);
            fput("INFO", info);
        }
        DBCLOSEALL();
    }

    // The export's calls: the capture table copied to the folder, the copy opened in the run's
    // default mode and indexed. With retry, a failed call is made once more.
    static void transfer(const std::string& source, const std::string& folder, bool retry = false) {
        auto call = [retry](const std::function<void()>& f) {
            try {
                f();
            } catch (const rt::Error&) {
                if (!retry) throw;
                f();
            }
        };
        const std::string target = "C:\\" + folder + "\\x.";
        DBSELECTAREA(29);
        DBUSEAREA(false, "", "C:\\" + source, "", false);
        ORDLISTADD("C:\\" + source);
        call([&] { DbExport(target + "dbf"); });
        DBCLOSEALL();
        DBSELECTAREA(1);
        call([&] { DBUSEAREA(false, "", target + "dbf"); });
        call([&] { DBCREATEINDEX(target + "ntx", "obnr"); });
        DBCLOSEAREA();
    }

    // The transfer in a child process, run as the program runs (its end closes the tables).
    // The exit code is the run's, plus kNotReached when the armed fault was never reached.
    static constexpr int kNotReached = 16;
    static int transfer_in_child(const std::function<void()>& before, const std::string& source, bool retry = false) {
        return run_in_child([&] {
            os::set_error_presenter([](const rt::Error&, bool) { return os::ErrorChoice::Cancel; });
            install();
            before();
            int code = os::run_program([&] { transfer(source, "ziel", retry); });
            return code + (faults::fired() ? 0 : kNotReached);
        });
    }

    // The set as the import reads it: exclusive, through its index. The walk must meet every
    // record once, in key order.
    Rows read_set(const std::string& folder) {
        DBUSEAREA(false, "", "C:\\" + folder + "\\x", "", false);
        EXPECT_FALSE(NETERR());
        ORDLISTADD("C:\\" + folder + "\\x");
        Rows rows;
        std::set<long> seen;
        for (DBGOTOP(); !Eof(); DBSKIP()) {
            EXPECT_TRUE(seen.insert(RECNO()).second) << RECNO();
            rows.push_back({rt::TRIM(fget("OBNR").text()), fget("INFO").text()});
        }
        EXPECT_EQ(long(rows.size()), RECCOUNT());
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
        DBCLOSEALL();
        return rows;
    }

    // The set in the folder is the old one byte for byte, or the new one whole.
    void expect_old_or_new(const std::string& folder) {
        Rows rows = read_set(folder);
        if (rows == kOld) {
            for (const auto& [f, data] : old_set) EXPECT_EQ(bytes(folder + "/" + f), data) << f;
        } else {
            EXPECT_EQ(rows, kNew);
        }
    }

    // Files other than the set itself: temporary files, a journal.
    std::vector<std::string> strays(const std::string& folder) const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(root / "c" / folder)) {
            std::string name = e.path().filename().string();
            if (name != "x.dbf" && name != "x.dbt" && name != "x.ntx") out.push_back(name);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    void restore_old_set() {
        fs::remove_all(root / "c" / "ziel");
        fs::create_directories(root / "c" / "ziel");
        for (const auto& [f, data] : old_set) write_bytes("ziel/" + f, data);
    }

    std::map<std::string, std::string> old_set;
};

}  // namespace

TEST_F(Replace, EveryStepThatFailsLeavesTheOldSetOrAfterARetryTheNewOne) {
    for (bool retry : {false, true}) {
        std::set<std::string> outcomes;
        for (long n = 1;; ++n) {
            SCOPED_TRACE((retry ? "failed and retried: step " : "failed: step ") + std::to_string(n));
            restore_old_set();
            int code = transfer_in_child([n] { faults::arm(n, EIO); }, "neu", retry);
            if (code == kNotReached) break;
            ASSERT_EQ(code, retry ? 0 : 1);
            Rows rows = read_set("ziel");
            outcomes.insert(rows == kOld ? "old" : "new");
            if (retry) EXPECT_EQ(rows, kNew);
            else expect_old_or_new("ziel");
            EXPECT_EQ(strays("ziel"), std::vector<std::string>{});
        }
        // faults before and after the journal stands were both met
        if (!retry) {
            EXPECT_EQ(outcomes, (std::set<std::string>{"new", "old"}));
        }
    }
}

TEST_F(Replace, ACrashAtAnyStepLeavesAWholeSetForTheImportAndTheNextExport) {
    std::set<std::string> outcomes;
    for (long n = 1;; ++n) {
        SCOPED_TRACE("crash at step " + std::to_string(n));
        restore_old_set();
        int code = transfer_in_child([n] { faults::arm(n, 0); }, "neu");
        if (code == kNotReached) break;
        ASSERT_EQ(code, faults::kCrashExit);
        // the same leftovers once more, for the next export
        fs::remove_all(root / "c" / "ziel2");
        fs::copy(root / "c" / "ziel", root / "c" / "ziel2");
        outcomes.insert(read_set("ziel") == kOld ? "old" : "new");
        expect_old_or_new("ziel");
        transfer("naechst", "ziel2");
        EXPECT_EQ(read_set("ziel2"), kNext);
        EXPECT_EQ(strays("ziel2"), std::vector<std::string>{});
    }
    EXPECT_EQ(outcomes, (std::set<std::string>{"new", "old"}));
}

TEST_F(Replace, ACrashLeavesNoFileOfTheOldSetBesideANewSetThatHasNone) {
    // a copy without memo file, indexed under another name: the old memo file and the old
    // index go with the commit
    DBCREATE("C:\\ohne", {{"OBNR", 'C', 8, 0}});
    DBUSEAREA(false, "", "C:\\ohne", "", false);
    for (const char* k : {"N1", "N2"}) {
        DBAPPEND();
        fput("OBNR", k);
    }
    DBCLOSEALL();
    std::set<std::string> outcomes;
    for (long n = 1;; ++n) {
        SCOPED_TRACE("crash at step " + std::to_string(n));
        restore_old_set();
        int code = run_in_child([n] {
            install();
            faults::arm(n, 0);
            int code = os::run_program([] {
                DBUSEAREA(false, "", "C:\\ohne", "", false);
                DbExport("C:\\ziel\\x.dbf");
                DBCLOSEALL();
                DBUSEAREA(false, "", "C:\\ziel\\x.dbf");
                DBCREATEINDEX("C:\\ziel\\y.ntx", "OBNR");
            });
            return code + (faults::fired() ? 0 : kNotReached);
        });
        if (code == kNotReached) break;
        ASSERT_EQ(code, faults::kCrashExit);
        DBUSEAREA(false, "", "C:\\ziel\\x", "", false);  // finishes what the crash left
        const bool is_new = RECCOUNT() == 2;
        DBCLOSEALL();
        outcomes.insert(is_new ? "new" : "old");
        if (is_new) {
            EXPECT_TRUE(fs::exists(file("ziel/y.ntx")));
            EXPECT_FALSE(fs::exists(file("ziel/x.ntx")));
            EXPECT_FALSE(fs::exists(file("ziel/x.dbt")));
        } else {
            for (const auto& [f, data] : old_set) EXPECT_EQ(bytes("ziel/" + f), data) << f;
        }
    }
    EXPECT_EQ(outcomes, (std::set<std::string>{"new", "old"}));
}

TEST_F(Replace, AFullMediumLeavesTheOldSetByteForByte) {
    make_source("gross", {{"G1", std::string(3000, 'g')}});
    make_source("klein", {{"K1", "k"}});
    // a file may not grow past the limit: 100 bytes stop the table, 1024 the memo file of
    // "gross"; "klein" fits its table and memo file into 1024 bytes, but not its index
    struct Case {
        const char* stage;
        const char* source;
        rlim_t limit;
    } cases[] = {{"data", "gross", 100}, {"memo", "gross", 1024}, {"index", "klein", 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        restore_old_set();
        int code = transfer_in_child(
            [&] {
                std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG
                rlimit limit{c.limit, c.limit};
                setrlimit(RLIMIT_FSIZE, &limit);
            },
            c.source);
        EXPECT_EQ(code, 1 + kNotReached);
        for (const auto& [f, data] : old_set) EXPECT_EQ(bytes("ziel/" + f), data) << f;
        EXPECT_EQ(strays("ziel"), std::vector<std::string>{});
    }
}

TEST_F(Replace, ACopyGivenUpBeforeItsIndexLeavesTheOldSet) {
    // closed without the index build, or never opened before the run ends
    for (bool opened : {true, false}) {
        SCOPED_TRACE(opened ? "closed" : "run ended");
        int code = run_in_child([&] {
            install();
            return os::run_program([&] {
                DBUSEAREA(false, "", "C:\\neu", "", false);
                DbExport("C:\\ziel\\x.dbf");
                DBCLOSEALL();
                if (!opened) return;
                DBUSEAREA(false, "", "C:\\ziel\\x.dbf");
                if (RECCOUNT() != long(kNew.size())) throw rt::Error("not the copy");
                DBCLOSEAREA();
            });
        });
        EXPECT_EQ(code, 0);
        for (const auto& [f, data] : old_set) EXPECT_EQ(bytes("ziel/" + f), data) << f;
        EXPECT_EQ(strays("ziel"), std::vector<std::string>{});
    }
}

TEST_F(Replace, AJournalNamingFilesOutsideTheSetIsRefusedAndTouchesNothing) {
    write_bytes("ziel/notiz.txt", "Notiz");
    write_bytes("ziel/notiz.txt.tmp1", "fremd");
    write_bytes("ziel/y.dbf", "y");
    write_bytes("ziel/y.dbf.tmp1", "fremd");
    for (const char* journal : {"R notiz.txt.tmp1/notiz.txt\nE\n", "R y.dbf.tmp1/y.dbf\nE\n", "D y.dbf\nE\n"}) {
        SCOPED_TRACE(journal);
        write_bytes("ziel/x.jnl", journal);
        try {
            DBUSEAREA(false, "", "C:\\ziel\\x", "", false);
            ADD_FAILURE() << "opened";
        } catch (const rt::Error& e) {
            EXPECT_NE(e.description().find("x.jnl"), std::string::npos) << e.description();
        }
        DBCLOSEALL();
        EXPECT_EQ(bytes("ziel/notiz.txt"), "Notiz");
        EXPECT_EQ(bytes("ziel/y.dbf"), "y");
        for (const auto& [f, data] : old_set) EXPECT_EQ(bytes("ziel/" + f), data) << f;
        EXPECT_EQ(strays("ziel"),
                  (std::vector<std::string>{"notiz.txt", "notiz.txt.tmp1", "x.jnl", "y.dbf", "y.dbf.tmp1"}));
    }
}

TEST_F(Replace, TheNextExportRemovesWhatAKilledOneLeftButNotAWriterAtWork) {
    write_bytes("ziel/x.dbf.tmp123456", "alt");  // left by killed exports: nobody holds them
    write_bytes("ziel/x.jnl.tmp7", "alt");
    write_bytes("ziel/y.dbf.tmp1", "fremd");  // another table's
    FileWriter busy(root / "c" / "ziel" / "x.ntx", "TEST");
    transfer("neu", "ziel");
    std::vector<std::string> left = {busy.temp_path().filename().string(), "y.dbf.tmp1"};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(strays("ziel"), left);
    EXPECT_EQ(read_set("ziel"), kNew);
}

TEST_F(Replace, AStagedFileSomeoneRemovedStopsTheCommitBeforeAnyRename) {
    DBUSEAREA(false, "", "C:\\neu", "", false);
    DbExport("C:\\ziel\\x.dbf");
    DBCLOSEALL();
    for (const auto& e : fs::directory_iterator(root / "c" / "ziel"))
        if (e.path().filename().string().starts_with("x.dbt.tmp")) fs::remove(e.path());
    DBUSEAREA(false, "", "C:\\ziel\\x.dbf");
    EXPECT_THROW(DBCREATEINDEX("C:\\ziel\\x.ntx", "obnr"), rt::Error);
    DBCLOSEALL();
    for (const auto& [f, data] : old_set) EXPECT_EQ(bytes("ziel/" + f), data) << f;
    EXPECT_EQ(strays("ziel"), std::vector<std::string>{});
}
