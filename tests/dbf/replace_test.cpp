// The export and DBCREATE replace a transfer set (table, memo file, index) all or nothing: a
// child process runs the sequence of calls while the file system in use makes one step fail
// or end the process. Afterwards, before our engine opens the folder, the folder is read as
// a program that knows no journal reads it (the whole old set, the whole new set or no table,
// every record's note its own); then as the import and the next export read it, either as
// the old set or as the new one, whole. Journals that no commit of the table wrote are refused.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

#include "dbf/file_replace.h"
#include "dbf/file_system.h"
#include "dbf/set_journal.h"
#include "fixture.h"
#include "os/error_handler.h"
#include "runtime/cp850.h"
#include "runtime/error.h"
#include "runtime/text.h"
#include "support/file_faults.h"
#include "support/forced_mounts.h"

using namespace db;
namespace fs = std::filesystem;
using test::FileFaults;
using namespace std::string_literals;

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;  // OBNR, INFO in key order

// A note that names its record's key, so that a record shown with another's note is seen.
std::string note(const std::string& key, std::size_t length = 0) {
    std::string n = "Notiz zu " + key;
    if (n.size() < length) n.resize(length, '.');
    return n;
}

const Rows kOld = {{"A1", note("A1")}, {"A2", ""}, {"A3", note("A3", 700)}};
const Rows kNew = {{"N1", note("N1", 1500)}, {"N2", ""}, {"N3", note("N3")}, {"N4", note("N4")}, {"N5", note("N5") + " fünf"_cp}};
const Rows kNext = {{"Z1", note("Z1")}};

// The files of a set by name; a table's date of last update is left out.
using Files = std::map<std::string, std::string>;

std::string without_date(const std::string& name, std::string data) {
    if (name.ends_with(".dbf") && data.size() >= 4) data.replace(1, 3, 3, '\0');
    return data;
}

// Picks the first step whose text (FileFaults::Step::text) is this one.
std::function<bool(const FileFaults::Step&)> step(std::string text) {
    return [text = std::move(text)](const FileFaults::Step& s) { return s.text() == text; };
}

class Replace : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        rt::SET(rt::SET_EXCLUSIVE, false);  // the run's default: the copy is opened shared
        make_source("alt", kOld);
        make_source("neu", kNew);
        make_source("naechst", kNext);
        for (const char* folder : {"ziel", "ref"}) fs::create_directories(root / "c" / folder);
        transfer("alt", "ziel");
        old_set = files("ziel");
        transfer("neu", "ref");
        new_set = files("ref");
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

    // A run in a child process, as the program runs (its end closes the tables), with the file
    // system armed by arm. The exit code is the run's, plus kNotReached when the armed fault
    // was never reached.
    static constexpr int kNotReached = 16;
    static int run_armed(const std::function<void(FileFaults&)>& arm, const std::function<void()>& calls) {
        return run_in_child([&] {
            FileFaults faults;
            os::set_error_presenter([](const rt::Error&, bool) { return os::ErrorChoice::Cancel; });
            install();
            arm(faults);
            int code = os::run_program(calls);
            return code + (faults.fired() ? 0 : kNotReached);
        });
    }
    static int transfer_in_child(const std::function<void(FileFaults&)>& arm, const std::string& source,
                                 bool retry = false) {
        return run_armed(arm, [&] { transfer(source, "ziel", retry); });
    }
    // The texts of the steps that calls make, in order (run in a child without faults).
    static std::vector<std::string> steps_of(const std::function<void()>& calls) {
        const std::string all = test::read_in_child([&] {
            FileFaults faults;
            install();
            os::run_program(calls);
            std::string out;
            for (const auto& s : faults.log()) out += s.text() + "\n";
            return out;
        });
        std::vector<std::string> out;
        for (std::size_t at = 0, nl; (nl = all.find('\n', at)) != std::string::npos; at = nl + 1)
            out.push_back(all.substr(at, nl - at));
        return out;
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
            EXPECT_EQ(files(folder), old_set);
        } else {
            EXPECT_EQ(rows, kNew);
        }
    }

    // The files x.dbf, x.dbt and x.ntx of a folder, as they are.
    Files files(const std::string& folder) const {
        Files out;
        for (const char* f : {"x.dbf", "x.dbt", "x.ntx"})
            if (fs::exists(root / "c" / folder / f)) out[f] = without_date(f, bytes(folder + "/" + f));
        return out;
    }

    // Everything in a folder: names, and the bytes of files (a link or folder by its kind).
    std::map<std::string, std::string> snapshot(const std::string& folder) const {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::directory_iterator(root / "c" / folder)) {
            std::string name = e.path().filename().string();
            out[name] = e.is_symlink() ? "link" : e.is_directory() ? "folder" : bytes(folder + "/" + name);
        }
        return out;
    }

    // The folder as a program that knows no journal reads it: "none" without a table, else the
    // name of the set whose files it holds exactly, after a plain reading of the table and its
    // memo file that finds every record's note naming its record; anything else is described.
    std::string peer_view(const std::string& folder, const std::map<std::string, Files>& sets) const {
        const fs::path dir = root / "c" / folder;
        if (!fs::exists(dir / "x.dbf")) return "none";
        const std::string dbf = bytes(folder + "/x.dbf");
        const std::string dbt = fs::exists(dir / "x.dbt") ? bytes(folder + "/x.dbt") : std::string();
        if (dbf.size() < 32) return "a table without header";
        const std::size_t count = le32(dbf, 4), hlen = le16(dbf, 8), rlen = le16(dbf, 10);
        std::size_t obnr = 0, info = 0;
        for (std::size_t d = 32, offset = 1; d + 32 <= hlen && dbf[d] != 0x0D; d += 32) {
            const std::string name = dbf.substr(d, dbf.find('\0', d) - d);
            if (name == "OBNR") obnr = offset;
            if (name == "INFO") info = offset;
            offset += uint8_t(dbf[d + 16]);
        }
        if (hlen + count * rlen > dbf.size()) return "a table shorter than its records";
        for (std::size_t r = 0; r < count; ++r) {
            const std::string rec = dbf.substr(hlen + r * rlen, rlen);
            const std::string key = rt::TRIM(rec.substr(obnr, 8));
            const std::string ref = rt::ALLTRIM(rec.substr(info, 10));
            if (ref.empty()) continue;
            const std::size_t at = std::stoul(ref) * 512;
            if (at >= dbt.size()) return key + ": its note lies past the memo file";
            const std::string text = dbt.substr(at, dbt.find('\x1A', at) - at);
            if (!text.starts_with(note(key))) return key + " shows the note " + text.substr(0, 20);
        }
        const Files here = files(folder);
        for (const auto& [name, set] : sets)
            if (here == set) return name;
        return "a table whose files are of no one set";
    }

    void restore_old_set() {
        fs::remove_all(root / "c" / "ziel");
        fs::create_directories(root / "c" / "ziel");
        for (const auto& [f, data] : old_set) write_bytes("ziel/" + f, data);
    }

    // Files other than the set itself: temporary files, a journal.
    std::vector<std::string> strays(const std::string& folder) const {
        std::vector<std::string> out;
        for (const auto& [name, data] : snapshot(folder))
            if (name != "x.dbf" && name != "x.dbt" && name != "x.ntx") out.push_back(name);
        return out;
    }

    Files old_set, new_set;
};

}  // namespace

TEST_F(Replace, EveryStepThatFailsLeavesTheOldSetOrAfterARetryTheNewOne) {
    for (bool retry : {false, true}) {
        std::set<std::string> outcomes;
        for (long n = 1;; ++n) {
            SCOPED_TRACE((retry ? "failed and retried: step " : "failed: step ") + std::to_string(n));
            restore_old_set();
            int code = transfer_in_child([n](FileFaults& f) { f.arm(n, EIO); }, "neu", retry);
            if (code == kNotReached) break;
            ASSERT_EQ(code, retry ? 0 : 1);
            Rows rows = read_set("ziel");
            outcomes.insert(rows == kOld ? "old" : "new");
            if (retry) EXPECT_EQ(rows, kNew);
            else expect_old_or_new("ziel");
            EXPECT_EQ(strays("ziel"), std::vector<std::string>{});
        }
        // faults before and after the point of no return were both met
        if (!retry) {
            EXPECT_EQ(outcomes, (std::set<std::string>{"new", "old"}));
        }
    }
}

// Killed at each write, flush, rename and removal of the export and the index build.
TEST_F(Replace, ACrashAtAnyStepLeavesOtherProgramsAWholeSetOrNoneAndTheImportAWholeSet) {
    const std::vector<std::string> steps = steps_of([] { transfer("neu", "ziel"); });
    std::set<std::string> seen_by_others, outcomes;
    for (long n = 1;; ++n) {
        SCOPED_TRACE("crash at step " + std::to_string(n) + ": " + (n <= long(steps.size()) ? steps[n - 1] : "?"));
        restore_old_set();
        int code = transfer_in_child([n](FileFaults& f) { f.arm(n, 0); }, "neu");
        if (code == kNotReached) break;
        ASSERT_EQ(code, FileFaults::kCrashExit);
        const std::string peer = peer_view("ziel", {{"old", old_set}, {"new", new_set}});
        EXPECT_TRUE(peer == "old" || peer == "new" || peer == "none") << peer;
        seen_by_others.insert(peer);
        // the same leftovers once more, for the next export (copied with their times, as cp -p does)
        fs::remove_all(root / "c" / "ziel2");
        fs::copy(root / "c" / "ziel", root / "c" / "ziel2");
        for (const auto& e : fs::directory_iterator(root / "c" / "ziel"))
            fs::last_write_time(root / "c" / "ziel2" / e.path().filename(), e.last_write_time());
        outcomes.insert(read_set("ziel") == kOld ? "old" : "new");
        expect_old_or_new("ziel");
        EXPECT_FALSE(fs::exists(file("ziel/x.jnl")));
        transfer("naechst", "ziel2");
        EXPECT_EQ(read_set("ziel2"), kNext);
        EXPECT_EQ(strays("ziel2"), std::vector<std::string>{});
    }
    EXPECT_EQ(seen_by_others, (std::set<std::string>{"new", "none", "old"}));
    EXPECT_EQ(outcomes, (std::set<std::string>{"new", "old"}));
}

TEST_F(Replace, DbcreateOverATableWithNotesIsAllOrNothingAtEveryStep) {
    DBCREATE("C:\\ref\\x", kLayout);  // the new set: an empty table and memo file beside the old index
    Files created = files("ref");
    created["x.ntx"] = old_set.at("x.ntx");
    std::set<std::string> seen_by_others;
    for (long n = 1;; ++n) {
        SCOPED_TRACE("crash at step " + std::to_string(n));
        restore_old_set();
        int code = run_armed([n](FileFaults& f) { f.arm(n, 0); }, [] { DBCREATE("C:\\ziel\\x", kLayout); });
        if (code == kNotReached) break;
        ASSERT_EQ(code, FileFaults::kCrashExit);
        const std::string peer = peer_view("ziel", {{"old", old_set}, {"new", created}});
        EXPECT_TRUE(peer == "old" || peer == "new" || peer == "none") << peer;
        seen_by_others.insert(peer);
        DBUSEAREA(false, "", "C:\\ziel\\x", "", false);  // finishes or rolls back what the crash left
        const long records = RECCOUNT();
        DBCLOSEALL();
        EXPECT_EQ(files("ziel"), records == 0 ? created : old_set);
        EXPECT_FALSE(fs::exists(file("ziel/x.jnl")));
        // what the crash left beside the table goes with the next DBCREATE there
        DBCREATE("C:\\ziel\\x", kLayout);
        EXPECT_EQ(strays("ziel"), std::vector<std::string>{});
    }
    EXPECT_EQ(seen_by_others, (std::set<std::string>{"new", "none", "old"}));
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
        int code = run_armed([n](FileFaults& f) { f.arm(n, 0); }, [] {
            DBUSEAREA(false, "", "C:\\ohne", "", false);
            DbExport("C:\\ziel\\x.dbf");
            DBCLOSEALL();
            DBUSEAREA(false, "", "C:\\ziel\\x.dbf");
            DBCREATEINDEX("C:\\ziel\\y.ntx", "OBNR");
        });
        if (code == kNotReached) break;
        ASSERT_EQ(code, FileFaults::kCrashExit);
        DBUSEAREA(false, "", "C:\\ziel\\x", "", false);  // finishes what the crash left
        const bool is_new = RECCOUNT() == 2;
        DBCLOSEALL();
        outcomes.insert(is_new ? "new" : "old");
        if (is_new) {
            EXPECT_TRUE(fs::exists(file("ziel/y.ntx")));
            EXPECT_FALSE(fs::exists(file("ziel/x.ntx")));
            EXPECT_FALSE(fs::exists(file("ziel/x.dbt")));
        } else {
            EXPECT_EQ(files("ziel"), old_set);
        }
    }
    EXPECT_EQ(outcomes, (std::set<std::string>{"new", "old"}));
}

// Finishing what a crash left replaces nothing that changed since the journal was written;
// while nothing of the new set has come in, the old files go back instead, by the same rule: a
// file set aside or staged that changed, or a file that took the name of an old one meanwhile,
// stops the recovery before anything moves.
TEST_F(Replace, AFileChangedAfterTheCrashIsNeverReplaced) {
    const fs::path folder = root / "c" / "ziel";
    // another program's write: a name in the first record, or a memo appended
    auto write_name = [](const fs::path& table) {
        std::fstream f(table, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(long(32 + 32 * kLayout.size() + 2 + 1 + 8));
        f << "ANDERS";
        return table;
    };
    auto append_to = [](const fs::path& file) {
        std::ofstream(file, std::ios::app) << "ANDERS";
        return file;
    };
    // the old table set aside: the temporary file of the old table's size
    auto aside = [&] {
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string().starts_with("x.dbf.tmp") && e.file_size() == old_set.at("x.dbf").size())
                return e.path();
        return fs::path();
    };
    // the staged memo file: the only temporary one before the old memo file leaves its name
    auto staged_memo = [&] {
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string().starts_with("x.dbt.tmp")) return e.path();
        return fs::path();
    };
    auto put_in_place = [&](const std::string& name) {
        write_bytes("ziel/" + name, old_set.at(name));
        return folder / name;
    };
    struct Case {
        const char* what;
        const char* crash_at;
        std::function<fs::path()> change;  // gives the file changed
        bool refused;                      // else the old set goes back, the change kept
    };
    const Case cases[] = {
        {"another program writes to the old table before it leaves its name", "rename x.dbf -> x.dbf.tmp*",
         [&] { return write_name(folder / "x.dbf"); }, false},
        {"another program writes to the old memo file while the table is aside", "rename x.dbt -> x.dbt.tmp*",
         [&] { return append_to(folder / "x.dbt"); }, false},
        {"another memo file takes the old one's name while it is aside", "rename x.dbt.tmp* -> x.dbt",
         [&] { return put_in_place("x.dbt"); }, true},
        {"the table set aside is changed before anything came in", "rename x.dbt -> x.dbt.tmp*",
         [&] { return write_name(aside()); }, true},
        {"the staged memo file is changed before anything came in", "rename x.dbt -> x.dbt.tmp*",
         [&] { return append_to(staged_memo()); }, true},
        {"another program writes to the new memo file while no table stands", "rename x.ntx.tmp* -> x.ntx",
         [&] { return append_to(folder / "x.dbt"); }, true},
        {"the table set aside is changed", "rename x.ntx.tmp* -> x.ntx", [&] { return write_name(aside()); }, true},
        {"another table is put in the table's place", "rename x.dbf.tmp* -> x.dbf", [&] { return put_in_place("x.dbf"); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restore_old_set();
        ASSERT_EQ(transfer_in_child([&](FileFaults& f) { f.arm(step(c.crash_at), 0); }, "neu"), FileFaults::kCrashExit);
        const fs::path changed = c.change();
        const auto before = snapshot("ziel");
        if (!c.refused) {
            const std::string kept = before.at(changed.filename().string());
            EXPECT_EQ(read_set("ziel"), kOld);
            EXPECT_EQ(bytes("ziel/" + changed.filename().string()), kept);
            EXPECT_EQ(strays("ziel"), std::vector<std::string>{});
            continue;
        }
        try {
            DBUSEAREA(false, "", "C:\\ziel\\x", "", false);
            ADD_FAILURE() << "opened";
        } catch (const rt::Error& e) {
            // the error names the file as the program wrote it: C:\ziel\<name>
            EXPECT_EQ(e.filename(), "C:\\ziel\\" + changed.filename().string()) << e.description();
        }
        DBCLOSEALL();
        EXPECT_EQ(snapshot("ziel"), before);
    }
}

// A file server may keep a file's time to the second only, and moves a written file's time
// up to 2 s: on a share the recovery takes the files for the ones recorded by their sizes and
// checksums and their times within that, and finishes or rolls back what the crash left. On a
// local disk, which keeps the time as it was set, a time changed is a change.
TEST_F(Replace, ACrashOnAFileServerIsRecoveredThoughTheServerKeepsTimesToTheSecond) {
    const fs::path folder = root / "c" / "ziel";
    auto as_the_server_keeps_them = [&] {
        for (const auto& e : fs::directory_iterator(folder)) {
            struct stat st {};
            ASSERT_EQ(::stat(e.path().c_str(), &st), 0);
            const struct timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec + 1, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, e.path().c_str(), times, 0), 0);
        }
    };
    const struct {
        const char* crash_at;
        Rows after;
    } cases[] = {
        {"rename x.dbt -> x.dbt.tmp*", kOld},  // the table aside: rolled back
        {"rename x.dbf.tmp* -> x.dbf", kNew},  // memo file and index in: finished
    };
    for (const auto& c : cases) {
        for (bool share : {true, false}) {
            SCOPED_TRACE(std::string(c.crash_at) + (share ? " on a share" : " on a local disk"));
            restore_old_set();
            ASSERT_EQ(transfer_in_child([&](FileFaults& f) { f.arm(step(c.crash_at), 0); }, "neu"),
                      FileFaults::kCrashExit);
            as_the_server_keeps_them();
            std::optional<test::ForcedMounts> mounts;
            if (share) {
                mounts.emplace();
                mounts->force(folder, "cifs", "vers=3.0");
                EXPECT_EQ(read_set("ziel"), c.after);
                EXPECT_EQ(strays("ziel"), std::vector<std::string>{});
                continue;
            }
            if (file_system().mount(folder).kind != MountKind::local) continue;  // the tests' folder on a share
            const auto before = snapshot("ziel");
            EXPECT_THROW(DBUSEAREA(false, "", "C:\\ziel\\x", "", false), rt::Error);
            DBCLOSEALL();
            EXPECT_EQ(snapshot("ziel"), before);
        }
    }
}

// Finishing or rolling back what a crash left holds only the files it renames or removes: a
// program that knows no journal and has opened the table standing in its place meanwhile
// (shared, as other xBase programs open it on Linux: flock on the table and its memo file)
// holds up neither our shared opening nor the recovery.
TEST_F(Replace, ARecoveryDoesNotWaitForAProgramThatHasTheStandingTableOpen) {
    const struct {
        const char* crash_at;
        Rows standing;  // the set in place after the crash, and after the recovery
    } cases[] = {
        {"rename x.dbf -> x.dbf.tmp*", kOld},  // the journal stands, nothing moved yet
        {"remove x.jnl", kNew},                // the new set stands, the journal not yet gone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.crash_at);
        restore_old_set();
        ASSERT_EQ(transfer_in_child([&](FileFaults& f) { f.arm(step(c.crash_at), 0); }, "neu"), FileFaults::kCrashExit);
        ASSERT_TRUE(fs::exists(file("ziel/x.jnl")));
        const fs::path dbf = file("ziel/x.dbf"), dbt = file("ziel/x.dbt");
        test::OtherProgram other([&] {
            for (const fs::path& f : {dbf, dbt}) {
                const int fd = ::open(f.c_str(), O_RDWR);  // kept open while the program runs
                if (fd < 0 || ::flock(fd, LOCK_SH | LOCK_NB) != 0) throw 1;
            }
        });
        DBUSEAREA(false, "", "C:\\ziel\\x", "", true);
        EXPECT_FALSE(NETERR());
        DBCLOSEALL();
        EXPECT_FALSE(fs::exists(file("ziel/x.jnl")));
        other.release();
        EXPECT_EQ(read_set("ziel"), c.standing);
        EXPECT_EQ(strays("ziel"), std::vector<std::string>{});
    }
}

// Journals placed in the folder that no commit of the table wrote: each is refused as damage
// of the journal, and every file stays as it is.
TEST_F(Replace, AJournalThatIsNoWholeCommitOfItsTableIsRefusedAndTouchesNothing) {
    const fs::path folder = root / "c" / "ziel";
    write_bytes("ziel/x.dbf.tmp1", bytes("ref/x.dbf"));
    write_bytes("ziel/x.dbt.tmp1", bytes("ref/x.dbt"));
    write_bytes("ziel/x.ntx.tmp1", bytes("ref/x.ntx"));
    write_bytes("ziel/geraete.ntx", "Geräte"_cp);
    write_bytes("ziel/geraete.ntx.tmp1", "fremd");
    write_bytes("ziel/x.dat", "x");
    fs::create_symlink(folder / "geraete.ntx", folder / "x.ntx.tmp2");
    fs::create_directory(folder / "x.ntx.tmp3");
    auto stamp = [&](const std::string& name) {
        const FileStamp s = stamp_of(folder / name, "TEST").value();
        return std::to_string(s.size) + "/" + std::to_string(s.mtime);
    };
    // a whole commit's table line, and lines of memo file and index (the old one's aside name
    // ends in 8)
    const std::string table = "T x.dbf/" + stamp("x.dbf") + "/x.dbf.tmp9/x.dbf.tmp1/" + stamp("x.dbf.tmp1") + "\n";
    const std::string memo = "M x.dbt/" + stamp("x.dbt") + "/x.dbt.tmp8/x.dbt.tmp1/" + stamp("x.dbt.tmp1") + "\n";
    auto index = [&](const std::string& target, const std::string& staged, const std::string& stamped) {
        return "I " + target + "/" + stamp(target) + "/" + target + ".tmp8/" + staged + "/" + stamp(stamped) + "\n";
    };
    struct Case {
        const char* what;
        std::string journal;
    };
    const Case cases[] = {
        {"the memo file removed without the table's rename", "M x.dbt/" + stamp("x.dbt") + "/x.dbt.tmp8///\nE\n"},
        {"an old memo file without its aside name", table + "M x.dbt/" + stamp("x.dbt") + "//x.dbt.tmp1/" + stamp("x.dbt.tmp1") + "\nE\n"},
        {"an old memo file set aside under the table's name",
         table + "M x.dbt/" + stamp("x.dbt") + "/x.dbf.tmp8/x.dbt.tmp1/" + stamp("x.dbt.tmp1") + "\nE\n"},
        {"another table's index", table + memo + index("geraete.ntx", "geraete.ntx.tmp1", "geraete.ntx.tmp1") + "E\n"},
        {"a staged file that is a link", table + memo + index("x.ntx", "x.ntx.tmp2", "x.ntx.tmp1") + "E\n"},
        {"a staged file that is a folder", table + memo + index("x.ntx", "x.ntx.tmp3", "x.ntx.tmp1") + "E\n"},
        {"a staged file of another file's name",
         "T x.dbf/" + stamp("x.dbf") + "/x.dbf.tmp9/x.dbt.tmp1/" + stamp("x.dbt.tmp1") + "\nE\n"},
        {"the old table set aside under the new table's name",
         "T x.dbf/" + stamp("x.dbf") + "/x.dbf.tmp1/x.dbf.tmp1/" + stamp("x.dbf.tmp1") + "\nE\n"},
        {"a table without its new file", "T x.dbf/" + stamp("x.dbf") + "/x.dbf.tmp9///\nE\n"},
        {"a file of another folder", "T ../x.dbf/" + stamp("x.dbf") + "/x.dbf.tmp9/x.dbf.tmp1/" + stamp("x.dbf.tmp1") + "\nE\n"},
        {"the commit of a table of another extension",
         "T x.dat/" + stamp("x.dat") + "/x.dat.tmp9/x.dat.tmp1/" + stamp("x.dbf.tmp1") + "\nE\n"},
        {"a journal cut short", table + memo},
        {"two table lines", table + table + "E\n"},
        {"renames as an older journal wrote them", "R x.ntx.tmp1/x.ntx\nR x.dbf.tmp1/x.dbf\nE\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_bytes("ziel/x.jnl", c.journal);
        const auto before = snapshot("ziel");
        try {
            DBUSEAREA(false, "", "C:\\ziel\\x", "", false);
            ADD_FAILURE() << "opened";
        } catch (const rt::Error& e) {
            EXPECT_NE(e.description().find("x.jnl"), std::string::npos) << e.description();
        }
        DBCLOSEALL();
        EXPECT_EQ(snapshot("ziel"), before);
    }
    // a whole commit whose stamps match none of the files: nothing is rolled back either
    {
        const std::string forged = "T x.dbf/1/1/x.dbf.tmp9/x.dbf.tmp1/1/1\nE\n";
        write_bytes("ziel/x.jnl", forged);
        fs::rename(folder / "x.dbf", folder / "x.dbf.tmp9");
        const auto before = snapshot("ziel");
        try {
            DBUSEAREA(false, "", "C:\\ziel\\x", "", false);
            ADD_FAILURE() << "opened";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.filename(), "C:\\ziel\\x.dbf.tmp9") << e.description();
        }
        DBCLOSEALL();
        EXPECT_EQ(snapshot("ziel"), before);
        fs::rename(folder / "x.dbf.tmp9", folder / "x.dbf");
    }
    // the same journal, whole, is honoured: the old files set aside, the new memo file in
    write_bytes("ziel/x.jnl", table + memo + index("x.ntx", "x.ntx.tmp1", "x.ntx.tmp1") + "E\n");
    for (const char* ext : {"dbf", "dbt", "ntx"})
        fs::rename(folder / ("x."s + ext), folder / ("x."s + ext + (ext == "dbf"s ? ".tmp9" : ".tmp8")));
    fs::rename(folder / "x.dbt.tmp1", folder / "x.dbt");
    EXPECT_EQ(read_set("ziel"), kNew);
    for (const char* gone : {"x.jnl", "x.dbf.tmp9", "x.dbt.tmp8", "x.ntx.tmp8"}) EXPECT_FALSE(fs::exists(folder / gone)) << gone;
}

TEST_F(Replace, AFullMediumLeavesTheOldSetByteForByte) {
    make_source("gross", {{"G1", note("G1", 3000)}});
    make_source("klein", {{"K1", note("K1")}});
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
            [&](FileFaults&) {
                std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG
                rlimit limit{c.limit, c.limit};
                setrlimit(RLIMIT_FSIZE, &limit);
            },
            c.source);
        EXPECT_EQ(code, 1 + kNotReached);
        EXPECT_EQ(files("ziel"), old_set);
        EXPECT_EQ(strays("ziel"), std::vector<std::string>{});
    }
}

// A copy of several megabytes goes to its files a megabyte at a time, written by a thread of
// its own while the records are still being copied. Its steps come in the same order on
// every run, and a write that fails anywhere in it (the first, one in the middle, the last of
// each file) ends the export with the error naming the file, the old set byte for byte and
// nothing left beside it.
TEST_F(Replace, ALargeCopyTakesTheSameStepsEveryTimeAndAWriteFailingAnywhereInItLeavesTheOldSet) {
    std::vector<Field> wide = kLayout;
    for (const char* name : {"T1", "T2", "T3", "T4"}) wide.push_back({name, 'C', 250, 0});
    DBCREATE("C:\\gross", wide);
    DBUSEAREA(false, "", "C:\\gross", "", false);
    DBCREATEINDEX("C:\\gross", "OBNR");
    for (int i = 0; i < 4000; ++i) {
        const std::string key = "G" + std::to_string(9000 - i);  // appended against key order
        DBAPPEND();
        fput("OBNR", key);
        fput("T4", key);
        fput("INFO", note(key, 600));
    }
    DBCLOSEALL();
    const std::vector<std::string> steps = steps_of([] { transfer("gross", "ziel"); });
    EXPECT_EQ(steps_of([] { transfer("gross", "ziel"); }), steps);
    for (const char* name : {"x.dbf", "x.dbt"}) {
        const std::string write = "write " + std::string(name);  // the copy's file is named by its target
        const long writes = std::count(steps.begin(), steps.end(), write);
        ASSERT_GT(writes, 48) << name;  // several megabytes in pieces of 64 KiB
        for (long nth : {1L, writes / 2, writes}) {
            SCOPED_TRACE(write + " number " + std::to_string(nth));
            restore_old_set();
            FileFaults faults;
            long seen = 0;
            faults.arm([&](const FileFaults::Step& s) { return s.text() == write && ++seen == nth; }, EIO);
            DBUSEAREA(false, "", "C:\\gross", "", false);
            ORDLISTADD("C:\\gross");
            try {
                DbExport("C:\\ziel\\x.dbf");
                ADD_FAILURE() << "no error";
            } catch (const rt::Error& e) {
                EXPECT_EQ(e.filename(), "C:\\ziel\\" + std::string(name)) << rt::to_utf8(e.description());
                EXPECT_EQ(e.os_code(), EIO);
            }
            EXPECT_TRUE(faults.fired());
            DBCLOSEALL();
            EXPECT_EQ(files("ziel"), old_set);
            EXPECT_EQ(strays("ziel"), std::vector<std::string>{});
        }
    }
}

// An error after the journal stands says what holds: where the old files could not all go
// back, or something of the new set has come in, the commit is not undone any more, and
// closing the copy (or the next opening) ends it.
TEST_F(Replace, AnErrorAfterTheJournalStoodSaysWhatHolds) {
    struct Case {
        std::set<std::string> fail;  // the steps that fail, each the first time
        const char* says;
        const Rows& after;  // once the copy is closed
    } cases[] = {
        {{"rename x.ntx -> x.ntx.tmp*", "rename x.dbt.tmp* -> x.dbt"},
         "Die alten Dateien liegen zum Teil beiseite, das nächste Öffnen von x.dbf stellt sie wieder her: Datenträger voll",
         kOld},
        {{"rename x.dbf.tmp* -> x.dbf"}, "Die Dateien sind erst zum Teil ersetzt, das nächste Öffnen von x.dbf ersetzt sie ganz: Datenträger voll", kNew},
        {{"remove x.jnl"}, "Die neuen Dateien stehen an ihrem Platz, nur ihr Abschluss schlug fehl: Datenträger voll", kNew},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.fail.begin());
        restore_old_set();
        FileFaults faults;
        DBUSEAREA(false, "", "C:\\neu", "", false);
        ORDLISTADD("C:\\neu");
        DbExport("C:\\ziel\\x.dbf");
        DBCLOSEALL();
        DBUSEAREA(false, "", "C:\\ziel\\x.dbf");
        faults.arm([&](const FileFaults::Step& s) { return c.fail.contains(s.text()); }, ENOSPC, long(c.fail.size()));
        try {
            DBCREATEINDEX("C:\\ziel\\x.ntx", "obnr");
            ADD_FAILURE() << "no error";
        } catch (const rt::Error& e) {
            EXPECT_TRUE(e.description().starts_with(rt::from_utf8(c.says))) << rt::to_utf8(e.description());
            EXPECT_TRUE(os::can_retry(e));
        }
        EXPECT_TRUE(faults.fired());
        DBCLOSEALL();
        EXPECT_EQ(read_set("ziel"), c.after);
        if (&c.after == &kOld) {
            EXPECT_EQ(files("ziel"), old_set);
        }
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
        EXPECT_EQ(files("ziel"), old_set);
        EXPECT_EQ(strays("ziel"), std::vector<std::string>{});
    }
}

// The process ends (exit, its static objects destroyed) with the copy still open after its
// commit failed: the copy is given up in order (the sanitizer build sees any use after free).
TEST_F(Replace, AProcessThatEndsWithAFailedCommitStillOpenLeavesTheOldSet) {
    int code = run_in_child([] {
        FileFaults faults;
        install();
        DBUSEAREA(false, "", "C:\\neu", "", false);
        DbExport("C:\\ziel\\x.dbf");
        DBCLOSEALL();
        DBUSEAREA(false, "", "C:\\ziel\\x.dbf");
        faults.arm(step("rename x.dbf -> x.dbf.tmp*"), EIO);
        try {
            DBCREATEINDEX("C:\\ziel\\x.ntx", "obnr");
        } catch (const rt::Error&) {
        }
        const bool failed = faults.fired();
        faults.arm(0, 0);
        std::exit(failed ? 0 : 1);
        return 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(files("ziel"), old_set);
    EXPECT_EQ(strays("ziel"), std::vector<std::string>{});
}

// An index of the copy built in another folder is no file of the set: it is written there on
// its own, the old index beside the table goes with the old set, and no journal is left.
TEST_F(Replace, AnIndexOfTheCopyInAnotherFolderIsWrittenThereAndTheSetStandsWithoutTheOldIndex) {
    fs::create_directories(root / "c" / "anders");
    DBUSEAREA(false, "", "C:\\neu", "", false);
    ORDLISTADD("C:\\neu");
    DbExport("C:\\ziel\\x.dbf");
    DBCLOSEALL();
    DBUSEAREA(false, "", "C:\\ziel\\x.dbf");
    DBCREATEINDEX("C:\\anders\\x.ntx", "obnr");
    DBCLOSEALL();
    EXPECT_EQ(strays("ziel"), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(file("ziel/x.ntx")));
    for (int again = 0; again < 2; ++again) {
        DBUSEAREA(false, "", "C:\\ziel\\x", "", false);
        ASSERT_FALSE(NETERR());
        ORDLISTADD("C:\\anders\\x.ntx");
        Rows rows;
        for (DBGOTOP(); !Eof(); DBSKIP()) rows.push_back({rt::TRIM(fget("OBNR").text()), fget("INFO").text()});
        EXPECT_EQ(rows, kNew);
        DBCLOSEALL();
    }
}

TEST_F(Replace, TheNextExportRemovesWhatAKilledOneLeftButNotAWriterAtWorkNorAFolder) {
    write_bytes("ziel/x.dbf.tmp123456", "alt");  // left by killed exports: nobody holds them
    write_bytes("ziel/x.jnl.tmp7", "alt");
    write_bytes("ziel/y.dbf.tmp1", "fremd");  // another table's
    fs::create_directory(root / "c" / "ziel" / "x.dbf.tmp5");  // a folder named like a leftover
    FileWriter busy(root / "c" / "ziel" / "x.ntx", "TEST");
    transfer("neu", "ziel");
    std::vector<std::string> left = {busy.temp_path().filename().string(), "x.dbf.tmp5", "y.dbf.tmp1"};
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
    EXPECT_EQ(files("ziel"), old_set);
    EXPECT_EQ(strays("ziel"), std::vector<std::string>{});
}
