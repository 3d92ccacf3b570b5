// Locks between programs: a second process holds a table, a record or the file, and this
// one sees the refusal and, after the release, the success.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <sstream>

#include "dbf/file.h"
#include "dbf/file_locks.h"
#include "dbf/ntx_index.h"
#include "dbf/ntx_page.h"
#include "fixture.h"
#include "runtime/error.h"
#include "runtime/text.h"
#include "support/file_faults.h"

using namespace db;

namespace {
using test::OtherProgram;

// A classic fcntl write lock (owned by the process), as other engines take them.
bool classic_lock(int fd, long long start, long long len, bool wait) {
    // Takes a process-owned write lock on len bytes from start; with wait it blocks until the
    // range is free (F_SETLKW), else it returns false at once if another process holds any of it.
    // Closing any descriptor of the file in this process drops such a lock.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = len;
    return fcntl(fd, wait ? F_SETLKW : F_SETLK, &fl) == 0;
}

// Releases that range. The result is ignored, so releasing a range that was never locked does
// nothing visible.
void classic_unlock(int fd, long long start, long long len) {
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = len;
    fcntl(fd, F_SETLK, &fl);
}

// Whether some process waits for a lock on the file (a "->" line of /proc/locks).
bool lock_awaited(const std::filesystem::path& file) {
    // A file that cannot be stat'ed counts as not awaited, so the callers' wait loops then run
    // until their child ends.
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) return false;
    // Each /proc/locks line names the file as major:minor:inode, so matching the ":inode" suffix
    // of a word finds this file's entries.
    const std::string inode = ":" + std::to_string(st.st_ino);
    std::ifstream in("/proc/locks");
    for (std::string line; std::getline(in, line);) {
        // Only blocked requests carry "->", so held locks are skipped and the result says whether
        // someone is waiting, not whether the file is locked.
        if (line.find("->") == std::string::npos) continue;
        std::istringstream words(line);
        // The size check keeps a bare ":inode" word from matching; a longer inode that ends in the
        // same digits cannot match because the colon is part of the suffix.
        for (std::string w; words >> w;)
            if (w.size() > inode.size() && w.compare(w.size() - inode.size(), inode.size(), inode) == 0) return true;
    }
    return false;
}

// Each test starts from the table that make_abc_table builds, whose keys A, B and C sit on records
// 1 to 3.
class Locks : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        make_abc_table();
    }
    // The lambdas run by other programs call it with the default child = true; the test's own
    // process passes false.
    static void open_shared(bool child = true) { open_abc_shared(child); }
};
}  // namespace

TEST_F(Locks, ExclusiveOpenElsewhereRefusesEveryOpenUntilClosed) {
    // The other program's exclusive open stays in force until release(), so both the shared and
    // the exclusive open below must be refused with NETERR set and no area in use.
    OtherProgram other([] { DBUSEAREA(false, "", "C:\\t", "", false); });
    for (bool shared : {true, false}) {
        DBUSEAREA(false, "", "C:\\t", "", shared);
        EXPECT_TRUE(NETERR());
        EXPECT_FALSE(USED());
    }
    other.release();
    DBUSEAREA(false, "", "C:\\t", "", false);
    EXPECT_FALSE(NETERR());
    EXPECT_TRUE(USED());
}

TEST_F(Locks, SharedOpenElsewhereRefusesOnlyExclusive) {
    OtherProgram other([] { open_shared(); });
    DBUSEAREA(false, "", "C:\\t", "", false);
    EXPECT_TRUE(NETERR());
    DBUSEAREA(false, "", "C:\\t", "", true);
    EXPECT_FALSE(NETERR());
    // The record pointer is wherever the shared open left it; only the grant matters here.
    EXPECT_TRUE(RLOCK());  // a shared open does not block record locks
}

TEST_F(Locks, RecordLockExcludesThatRecordAndTheFileLock) {
    OtherProgram other([] {
        open_shared();
        DBSEEK("B");
        if (!RLOCK()) throw 1;
    });
    open_shared(false);
    DBSEEK("B");
    // Record 2 is held by the other program, so both our record lock and, at 106, the file lock
    // are refused.
    EXPECT_FALSE(RLOCK());
    EXPECT_THROW(fput("OBNR", "Z"), rt::Error);  // a shared table is written only under a lock
    EXPECT_FALSE(FLOCK());
    DBSEEK("A");
    EXPECT_TRUE(RLOCK());
    // Appending locks only the new record, so another program's lock on record 2 does not stop it.
    DBAPPEND();  // appends beside another program's record lock
    EXPECT_FALSE(NETERR());
    other.release();
    DBSEEK("B");
    EXPECT_TRUE(RLOCK());
}

TEST_F(Locks, FileLockRefusesRecordLocksAndAppends) {
    OtherProgram other([] {
        open_shared();
        if (!FLOCK()) throw 1;
    });
    open_shared(false);
    // The other program's file lock covers every record, so the current record cannot be locked
    // and the append fails with NETERR while the count stays at 3.
    EXPECT_FALSE(RLOCK());
    DBAPPEND();
    EXPECT_TRUE(NETERR());
    EXPECT_EQ(RECCOUNT(), 3);
    other.release();
    DBAPPEND();
    EXPECT_FALSE(NETERR());
    EXPECT_EQ(RECCOUNT(), 4);
    EXPECT_TRUE(FLOCK());
}

TEST_F(Locks, AppendWaitsForAnotherProgramsAppend) {
    OtherProgram other([] {
        int fd = ::open((os::resolve("C:\\t.dbf")).c_str(), O_RDWR);
        // The other program holds only the byte at kLockBase of the table, which our append must
        // take, so our first append fails and the second, after release, succeeds.
        if (fd < 0 || !try_lock_range(fd, kLockBase, 1, true)) throw 1;
    });
    open_shared(false);
    DBAPPEND();
    EXPECT_TRUE(NETERR());
    other.release();
    DBAPPEND();
    EXPECT_FALSE(NETERR());
}

TEST_F(Locks, AppendAndRlockReleaseEarlierRecordLocks) {
    open_shared(false);
    DBSEEK("A");
    ASSERT_TRUE(RLOCK());
    DBSEEK("B");
    ASSERT_TRUE(RLOCK());
    // Each probe opens the table in a fresh process and reports whether it could lock record rec,
    // i.e. whether we no longer hold it.
    auto lockable = [](long rec) {
        return OtherProgram::probe([rec] {
            open_shared();
            DBGOTO(rec);
            return RLOCK();
        });
    };
    // Locking B released our lock on A: record 1 is free, record 2 still ours.
    EXPECT_TRUE(lockable(1));
    EXPECT_FALSE(lockable(2));
    // The append releases record 2 and locks the new record 4, which the probe therefore cannot
    // take.
    DBAPPEND();
    EXPECT_TRUE(lockable(2));
    EXPECT_FALSE(lockable(4));
}

TEST_F(Locks, ClosingOneTableKeepsTheLocksOfAnother) {
    open_shared(false);
    DBSEEK("A");
    ASSERT_TRUE(RLOCK());
    DBSELECTAREA(2);
    // A second area on the same table, closed again. Classic fcntl locks are dropped by closing
    // any descriptor of the file in the process, so this checks that record 1's lock from area 1
    // survives.
    DBUSEAREA(false, "", "C:\\t", "zwei", true);
    DBCLOSEAREA();
    EXPECT_FALSE(OtherProgram::probe([] {
        open_shared();
        DBGOTO(1);
        return RLOCK();
    }));
}

TEST_F(Locks, SeeksSeeAnotherProgramsIndexChangeAndWaitWhileItHoldsTheIndexLock) {
    open_shared(false);
    // This seek reads the index pages into our process before the other program adds NEU.
    EXPECT_FALSE(DBSEEK("NEU"));  // the index read once here before the other program changes it
    // the other program's change lands between two of our seeks
    OtherProgram([] {
        open_shared();
        DBAPPEND();
        fput("OBNR", "NEU");
        DBCOMMIT();
    }).release();
    EXPECT_TRUE(DBSEEK("NEU"));
    EXPECT_EQ(RECNO(), 4);
    // while it holds the index lock for its next change, a seek waits for it: the pages are
    // read only under the lock
    OtherProgram writing([] {
        int fd = ::open(os::resolve("C:\\t.ntx").c_str(), O_RDWR);
        if (fd < 0 || !classic_lock(fd, kLockBase, 1, false)) throw 1;
    });
    pid_t seeker = fork();
    // The forked child exits 0 only if both seeks succeed after the lock is released and NEU is
    // found on record 4.
    if (seeker == 0) _exit(DBSEEK("B") && DBSEEK("NEU") && RECNO() == 4 ? 0 : 1);
    int status = 0;
    bool ended = false;
    // Poll until the kernel lists a waiter on t.ntx or the child has ended; an early end means it
    // read the pages without taking the lock.
    while (!ended && !lock_awaited(file("t.ntx"))) {
        ended = waitpid(seeker, &status, WNOHANG) == seeker;
        usleep(1000);
    }
    EXPECT_FALSE(ended) << "a seek read the index without its lock";
    writing.release();
    if (!ended) waitpid(seeker, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Another program makes 65,536 index changes between two of our seeks, which bring the
// header's 16-bit version counter back to the value it had at our first seek: record 2's key
// B becomes X (and, with our engine, record 4 is appended with D). Our second seek sees the
// index as it is: X and D on their records, B nowhere. The other program is our engine, or a
// writer under the classic lock that writes the pages with pwrite or through a mapping.
namespace {
// The three writers that run the 65,536 changes in the other process.
enum class Writer { OurEngine, ClassicLocks, ClassicLocksMapped };

// Gives each parameter its name in the test names of the instantiation at 322.
std::ostream& operator<<(std::ostream& os, Writer w) {
    switch (w) {
        case Writer::OurEngine: return os << "OurEngine";
        case Writer::ClassicLocks: return os << "ClassicLocks";
        case Writer::ClassicLocksMapped: return os << "ClassicLocksMapped";
    }
    return os;
}

class WrappedVersion : public Locks, public ::testing::WithParamInterface<Writer> {
protected:
    // 65,536 increments of a 16-bit counter wrap it back to its start value: v + 65536 mod 65536 =
    // v.
    static constexpr int kChanges = 65536;

    // Our engine in the other process: two changes through its table, the rest through the
    // index alone (record 3's key C to Y and back, so the index ends as the table is).
    static void change_with_our_engine() {
        open_shared();
        DBGOTO(2);
        if (!RLOCK()) throw 1;
        fput("OBNR", "X");
        DBAPPEND();
        if (NETERR()) throw 1;
        fput("OBNR", "D");
        DBCOMMIT();
        // The rest of the changes go through a separate table and index object, so the 65,534
        // index changes skip the table.
        DbfFile d;
        d.open(os::resolve("C:\\t.dbf"), true);
        NtxIndex ix;
        ix.open(os::resolve("C:\\t.ntx"), d.fields(), false, true);
        const std::string c = rt::PADR("C", 8), y = rt::PADR("Y", 8);
        // Even i turns C into Y, odd i turns Y back; 65,534 is even, so the last step (i = 65,533)
        // restores C and the index matches the table again.
        for (int i = 0; i < kChanges - 2; ++i) ix.replace(KeyEntry{i % 2 ? y : c, 3}, KeyEntry{i % 2 ? c : y, 3});
    }

    // Another program's writer: record 2 written under its record lock, then each change one
    // write of the root page and one of the version under the classic index lock; the root
    // page ends as A 1, C 3, X 2, with A 1, C 3 in between.
    static void change_with_classic_locks(bool mapped) {
        const std::string dbf = os::resolve("C:\\t.dbf").string();
        int fd = ::open(dbf.c_str(), O_RDWR);
        char h[12];
        // The first 12 header bytes hold the header length at offset 8 and the record length at
        // offset 10.
        if (fd < 0 || ::pread(fd, h, sizeof h, 0) != ssize_t(sizeof h)) throw 1;
        const std::string head(h, sizeof h);
        // Record 2's lock byte is kLockBase + 2, taken the way another engine would before writing
        // that record.
        if (!classic_lock(fd, kLockBase + 2, 1, true)) throw 1;
        // Record 1 starts at the header length and record 2 one record length later; the +1 skips
        // the deletion flag, landing on OBNR. With a header of 66 and records of 19 bytes that is
        // 86.
        const off_t obnr_of_2 = off_t(le16(head, 8) + le16(head, 10) + 1);
        if (::pwrite(fd, "X       ", 8, obnr_of_2) != 8) throw 1;
        classic_unlock(fd, kLockBase + 2, 1);
        int ix = ::open(os::resolve("C:\\t.ntx").c_str(), O_RDWR);
        char header[kNtxPage];
        if (ix < 0 || ::pread(ix, header, kNtxPage, 0) != kNtxPage) throw 1;
        const std::string hs(header, kNtxPage);
        // The header gives the root page's byte offset at 4, the key size at 14 and the page's key
        // capacity at 18; these drive ntx_encode to match the file's layout.
        const uint32_t root = le32(hs, 4);
        const int key_size = le16(hs, 14), max_keys = le16(hs, 18);
        char between[kNtxPage], after[kNtxPage];
        // between encodes only the first two items (A 1, C 3) and after all three, so the page
        // alternates and X 2 is the final state.
        const NtxItemRef items[] = {{0, 1, "A       "}, {0, 3, "C       "}, {0, 2, "X       "}};
        ntx_encode(between, max_keys, key_size, items, 2, 0);
        ntx_encode(after, max_keys, key_size, items, 3, 0);
        const std::size_t size = std::size_t(::lseek(ix, 0, SEEK_END));
        // In the mapped case the whole file is mapped MAP_SHARED, so stores through bytes reach
        // the file without pwrite.
        void* map = mapped ? ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, ix, 0) : nullptr;
        if (map == MAP_FAILED) throw 1;
        char* const bytes = static_cast<char*>(map);
        for (int i = 1; i <= kChanges; ++i) {
            if (!classic_lock(ix, kLockBase, 1, true)) throw 1;
            // Odd i writes between and even i writes after; kChanges is even, so the last change
            // leaves after on disk.
            const char* page = i % 2 ? between : after;
            char v[2];
            if (mapped) {
                std::memcpy(bytes + root, page, kNtxPage);
                std::memcpy(v, bytes + 2, 2);
            } else if (::pwrite(ix, page, kNtxPage, root) != kNtxPage || ::pread(ix, v, 2, 2) != 2) {
                throw 1;
            }
            // Read the version from offset 2 as little-endian and add one with 16-bit wrap, e.g.
            // 0xFFFF becomes 0.
            const uint16_t next = uint16_t(le16(std::string(v, 2), 0) + 1);
            v[0] = char(next & 0xFF);
            v[1] = char(next >> 8);
            if (mapped) std::memcpy(bytes + 2, v, 2);
            else if (::pwrite(ix, v, 2, 2) != 2) throw 1;
            classic_unlock(ix, kLockBase, 1);
        }
    }
};
}  // namespace

TEST_P(WrappedVersion, ASeekAfterwardsSeesTheChangesAndNotThePagesItSawBefore) {
    open_shared(false);
    ASSERT_TRUE(DBSEEK("B"));
    ASSERT_EQ(RECNO(), 2);
    // The counter as our first seek saw it; after the other program it must read the same, so only
    // a reader that rechecks the pages can tell the index changed.
    const uint16_t version = le16(bytes("t.ntx"), 2);
    OtherProgram([] {
        if (GetParam() == Writer::OurEngine) change_with_our_engine();
        else change_with_classic_locks(GetParam() == Writer::ClassicLocksMapped);
    }).release();
    ASSERT_EQ(le16(bytes("t.ntx"), 2), version) << "the other program's changes did not bring the counter back";
    // B was replaced by X, so finding B would mean our cached pages were used.
    EXPECT_FALSE(DBSEEK("B"));
    EXPECT_TRUE(DBSEEK("X"));
    EXPECT_EQ(RECNO(), 2);
    EXPECT_EQ(fget("OBNR").text(), "X       ");
    // Only our engine appended D on record 4 and passed C through Y and back.
    if (GetParam() == Writer::OurEngine) {
        EXPECT_TRUE(DBSEEK("D"));
        EXPECT_EQ(RECNO(), 4);
        EXPECT_TRUE(DBSEEK("C"));
        EXPECT_EQ(RECNO(), 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Locks, WrappedVersion,
                         ::testing::Values(Writer::OurEngine, Writer::ClassicLocks, Writer::ClassicLocksMapped),
                         [](const auto& info) {
                             std::ostringstream name;
                             name << info.param;
                             return name.str();
                         });

// Each round makes the step-th file operation of the commit fail with EIO; the loop ends at the
// first step at which no fault fired, i.e. once the commit needs fewer operations.
TEST_F(Locks, AfterAFailedSharedWriteOurSeeksAndOurCloseAgreeWithTheFiles) {
    test::FileFaults faults;
    for (long step = 1;; ++step) {
        SCOPED_TRACE(step);
        open_shared(false);
        EXPECT_FALSE(DBSEEK("NEU"));  // pages now cached here
        DBAPPEND();
        fput("OBNR", "NEU");
        faults.arm(step, EIO);
        try {
            DBCOMMIT();
        } catch (const rt::Error&) {
        }
        // Whether the fault was reached decides whether this round still checks the close and the
        // recovery below.
        const bool failed = faults.fired();
        faults.arm(0, 0);
        const bool here = DBSEEK("NEU");
        // Whatever our process now finds for NEU must match what a fresh process reads from the
        // files.
        EXPECT_EQ(here, OtherProgram::probe([] {
            open_shared();
            return DBSEEK("NEU");
        }));
        // Only after a failed commit: 60 keys from another program split the root, and our close
        // must not write back the stale pages it cached.
        if (failed) {
            // another program's keys split the root page: our close leaves its new root
            OtherProgram([] {
                open_shared();
                for (int i = 0; i < 60; ++i) {
                    DBAPPEND();
                    fput("OBNR", "O" + std::to_string(i));
                }
                DBCOMMIT();
            }).release();
        }
        try {
            DBCLOSEALL();
        } catch (const rt::Error&) {
        }
        if (!failed) break;
        EXPECT_TRUE(OtherProgram::probe([] {
            open_shared();
            for (int i = 0; i < 60; ++i)
                if (!DBSEEK("O" + std::to_string(i))) return false;
            return true;
        }));
        // Each round starts again from a freshly built table.
        make_abc_table();
    }
}

// The target is held open by another program, so the export must fail with a retryable error and
// leave x.dbf byte for byte as it was.
TEST_F(Locks, ExportFailsWhileAnotherProgramHasTheTargetOpen) {
    DBCREATE("C:\\x", {{"ALT", 'C', 3, 0}});
    std::string before = bytes("x.dbf");
    OtherProgram other([] {
        DBSELECTAREA(200);
        DBUSEAREA(false, "", "C:\\x", "ANDERS", true);
        if (NETERR()) throw 1;
    });
    DBUSEAREA(false, "", "C:\\t");
    try {
        DbExport("C:\\x");
        ADD_FAILURE() << "exported";
    } catch (const rt::Error& e) {
        EXPECT_TRUE(e.can_retry());
    }
    EXPECT_EQ(bytes("x.dbf"), before);
    other.release();
    DbExport("C:\\x");
    DBUSEAREA(true, "", "C:\\x");
    EXPECT_EQ(RECCOUNT(), 3);
}

// A missing file or folder throws a retryable error rather than reporting a lock conflict through
// NETERR.
TEST_F(Locks, MissingFileOrFolderIsARetryableError) {
    for (const char* name : {"C:\\fehlt", "C:\\kein\\ordner\\t"}) {
        try {
            DBUSEAREA(false, "", name);
            ADD_FAILURE() << name;
        } catch (const rt::Error& e) {
            EXPECT_TRUE(e.can_retry()) << name;
            EXPECT_FALSE(NETERR()) << name;
        }
    }
}

// The inner block ends the other program before our write, so its appended record 4 is on disk and
// in the header.
TEST_F(Locks, SharedRecordWriteKeepsAnotherProgramsAppends) {
    open_shared(false);
    DBGOTO(1);
    ASSERT_TRUE(RLOCK());
    {
        OtherProgram other([] {
            open_shared();
            DBAPPEND();
            if (NETERR()) throw 1;
            fput("OBNR", "NEU");
            DBCOMMIT();
        });
    }
    fput("OBNR", "GEAENDERT");
    DBCOMMIT();
    // Our commit of record 1 must leave the header's record count (offset 4) at the other
    // program's 4, not the 3 read at our open.
    EXPECT_EQ(le32(bytes("t.dbf"), 4), 4u);
    EXPECT_EQ(RECCOUNT(), 4);
}

// The export must recount from the files instead of trusting the count of 3 read at our open.
TEST_F(Locks, SharedExportTakesRecordsAnotherProgramAppendedSinceTheOpen) {
    open_shared(false);  // the record count is read here
    {
        OtherProgram other([] {
            open_shared();
            DBAPPEND();
            if (NETERR()) throw 1;
            fput("OBNR", "NEU");
            DBCOMMIT();
        });
    }
    DbExport("C:\\x");
    DBUSEAREA(true, "", "C:\\x");
    EXPECT_EQ(RECCOUNT(), 4);
}

TEST_F(Locks, ALockThatCannotBeTakenIsAnErrorNotALockHeld) {
    File memo(file("t.dbt"), O_RDONLY, "TEST");  // a write lock needs a file open for writing
    // A write lock on a descriptor opened read-only is rejected by fcntl, and lock_wait must
    // report that as an error rather than as a lock it holds.
    EXPECT_THROW(memo.lock_wait(0, 1, true, "MEMOWRITE"), rt::Error);
}

TEST_F(Locks, MemoWriteWaitsForAnotherProgramsLockOnByteZeroOfTheMemoFile) {
    OtherProgram other([] {
        int fd = ::open(os::resolve("C:\\t.dbt").c_str(), O_RDWR);
        if (fd < 0 || !classic_lock(fd, 0, 1, false)) throw 1;
    });
    // Snapshot of the memo file while the other program holds byte 0; it must not change before
    // release.
    const std::string before = bytes("t.dbt");
    pid_t writer = fork();
    if (writer == 0) {
        int code = 1;
        try {
            open_shared();
            DBSEEK("B");
            if (RLOCK()) {
                fput("INFO", "Notiz von uns");
                DBCOMMIT();
                code = 0;
            }
        } catch (...) {
        }
        _exit(code);
    }
    int status = 0;
    bool ended = false;
    // Poll until a waiter on t.dbt appears or the writer child has ended; ending first means it
    // wrote without waiting.
    while (!lock_awaited(file("t.dbt")) && !ended) {
        ended = waitpid(writer, &status, WNOHANG) == writer;
        usleep(1000);
    }
    EXPECT_FALSE(ended) << "the memo was written without waiting for the lock";
    EXPECT_EQ(bytes("t.dbt"), before);
    other.release();
    if (!ended) waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    open_shared(false);
    DBSEEK("B");
    EXPECT_EQ(fget("INFO").text(), "Notiz von uns");
}

TEST_F(Locks, ProgramsAppendingMemosAtOnceNeverShareABlock) {
    constexpr int kOurs = 3, kEach = 120;
    auto note = [](int who, int i) {
        // Each note is tagged with who and i and padded to i*137 mod 1400 letters, so sizes vary
        // from one to several 512-byte blocks.
        return "P" + std::to_string(who) + "-" + std::to_string(i) + " " + std::string(std::size_t(i * 137 % 1400), char('a' + who));
    };
    // The go pipe is a start gate: every child blocks reading one byte until all children exist,
    // so the appends overlap.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int who = 0; who < kOurs; ++who) {
        pid_t pid = fork();
        if (pid == 0) {
            char c;
            int code = ::read(go[0], &c, 1) == 1 ? 0 : 2;
            try {
                open_shared();
                for (int i = 0; i < kEach && code == 0; ++i) {
                    // Retry until the append gets its lock, as the other children hold the append
                    // lock in turn.
                    do DBAPPEND();
                    while (NETERR());
                    fput("OBNR", std::to_string(who * 1000 + i));
                    fput("INFO", note(who, i));
                    DBUNLOCK();
                }
            } catch (...) {
                code = 1;
            }
            _exit(code);
        }
        children.push_back(pid);
    }
    // another engine writes memos of its own under the classic lock on byte 0 and tells
    // which blocks it took
    int told[2];
    ASSERT_EQ(pipe(told), 0);
    pid_t other = fork();
    if (other == 0) {
        char c;
        int fd = ::open(os::resolve("C:\\t.dbt").c_str(), O_RDWR);
        if (::read(go[0], &c, 1) != 1 || fd < 0) _exit(2);
        // The other engine's allocation: under the byte-0 lock it reads the next free block from
        // header bytes 0 to 3, writes its memo there and advances that pointer.
        for (uint32_t i = 0; i < kEach; ++i) {
            if (!classic_lock(fd, 0, 1, true)) _exit(3);
            char h[4];
            if (::pread(fd, h, 4, 0) != 4) _exit(4);
            uint32_t at = le32(std::string(h, 4), 0);
            std::string memo = "fremd " + std::to_string(i) + std::string(i * 53 % 1200, 'x') + "\x1A\x1A";
            // Blocks are 512 bytes, rounded up: a memo of 600 bytes takes 2 blocks and moves the
            // pointer from at to at + 2.
            uint32_t blocks = uint32_t((memo.size() + 511) / 512);
            memo.resize(blocks * 512, '\0');
            for (int k = 0; k < 4; ++k) h[k] = char(((at + blocks) >> (8 * k)) & 0xFF);
            if (::pwrite(fd, memo.data(), memo.size(), off_t(at) * 512) != ssize_t(memo.size()) || ::pwrite(fd, h, 4, 0) != 4)
                _exit(5);
            // l_start is zero from the initialiser, so this releases byte 0, the memo lock.
            struct flock fl {};
            fl.l_type = F_UNLCK;
            fl.l_whence = SEEK_SET;
            fl.l_len = 1;
            fcntl(fd, F_SETLK, &fl);
            uint32_t range[2] = {at, blocks};
            if (::write(told[1], range, sizeof range) != sizeof range) _exit(6);
        }
        _exit(0);
    }
    children.push_back(other);
    ::close(told[1]);
    // One byte per child opens the gate; the parent closed its write end of told, so the read loop
    // below ends once the other engine exits.
    for (std::size_t i = 0; i < children.size(); ++i) ASSERT_EQ(::write(go[1], "x", 1), 1);
    std::vector<std::pair<uint32_t, uint32_t>> ranges;  // first block, blocks
    for (uint32_t range[2]; ::read(told[0], range, sizeof range) == sizeof range;) ranges.push_back({range[0], range[1]});
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    // The other engine must have reported each of its 120 memos.
    EXPECT_EQ(ranges.size(), std::size_t(kEach));
    // every record reads its own note, and its blocks are its own
    const std::string dbf = bytes("t.dbf");
    const std::size_t hlen = le16(dbf, 8), rlen = le16(dbf, 10);
    open_shared(false);
    ASSERT_EQ(RECCOUNT(), 3 + kOurs * kEach);
    for (long r = 4; r <= RECCOUNT(); ++r) {
        DBGOTO(r);
        int n = std::stoi(fget("OBNR").text());
        std::string text = fget("INFO").text();
        EXPECT_EQ(text, note(n / 1000, n % 1000)) << r;
        // The memo field sits after the deletion byte and the 8-byte OBNR, as 10 digits giving the
        // first block.
        uint32_t block = uint32_t(std::stoul(dbf.substr(hlen + std::size_t(r - 1) * rlen + 9, 10)));
        // The two added bytes are the memo's end marks, so a 700-character note takes (702 + 511)
        // / 512 = 2 blocks.
        ranges.push_back({block, uint32_t((text.size() + 2 + 511) / 512)});
    }
    // Sorted by first block, each range must end at or before the next one starts, so no two memos
    // share a block.
    std::sort(ranges.begin(), ranges.end());
    for (std::size_t i = 1; i < ranges.size(); ++i)
        EXPECT_LE(ranges[i - 1].first + ranges[i - 1].second, ranges[i].first) << "block " << ranges[i].first;
}

TEST_F(Locks, OpeningWhileAnotherProgramAppendsSeesTheWrittenRecordsAndNoDamage) {
    const std::string before = bytes("t.dbf");
    const std::size_t hlen = le16(before, 8), rlen = le16(before, 10);
    // another engine half-way through an append: the header already counts the record
    OtherProgram other([] {
        int fd = ::open(os::resolve("C:\\t.dbf").c_str(), O_RDWR);
        // A shared flock plus the append byte, and then the count 4 in the header while record 4
        // has no bytes yet.
        if (fd < 0 || ::flock(fd, LOCK_SH | LOCK_NB) != 0 || !classic_lock(fd, kLockBase, 1, false)) throw 1;
        const char count[4] = {4, 0, 0, 0};
        if (::pwrite(fd, count, 4, 4) != 4) throw 1;
    });
    DBUSEAREA(false, "", "C:\\t", "", false);
    // The shared flock refuses our exclusive open with NETERR, not a damage error.
    EXPECT_TRUE(NETERR());  // exclusive: refused by the other's open, not judged damaged
    DBUSEAREA(false, "", "C:\\t", "", true);
    ASSERT_FALSE(NETERR());
    // A shared open counts only the three records the file holds, not the header's 4.
    EXPECT_EQ(RECCOUNT(), 3);
    DBCLOSEALL();
    other.release();
    // Complete the append as the other engine would: cut to three records, then add record 4
    // (deletion byte, D padded to 8, an empty memo reference) and the end mark.
    std::string done = bytes("t.dbf");  // the append completed: the record and the end mark
    done.resize(hlen + 3 * rlen);
    done += " D       " + std::string(10, ' ') + "\x1A";
    write_bytes("t.dbf", done);
    DBUSEAREA(false, "", "C:\\t", "", true);
    EXPECT_EQ(RECCOUNT(), 4);
    DBGOTO(4);
    EXPECT_EQ(fget("OBNR").text(), "D       ");
}
