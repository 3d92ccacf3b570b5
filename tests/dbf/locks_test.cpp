// Locks between programs: a second process holds a table, a record or the file, and this
// one sees the refusal and, after the release, the success.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "dbf/file.h"
#include "dbf/file_locks.h"
#include "fixture.h"
#include "runtime/error.h"
#include "support/file_faults.h"

using namespace db;

namespace {
using test::OtherProgram;

// A classic fcntl write lock (owned by the process), as other engines take them.
bool classic_lock(int fd, long long start, long long len, bool wait) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = len;
    return fcntl(fd, wait ? F_SETLKW : F_SETLK, &fl) == 0;
}

// Whether some process waits for a lock on the file (a "->" line of /proc/locks).
bool lock_awaited(const std::filesystem::path& file) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) return false;
    const std::string inode = ":" + std::to_string(st.st_ino);
    std::ifstream in("/proc/locks");
    for (std::string line; std::getline(in, line);) {
        if (line.find("->") == std::string::npos) continue;
        std::istringstream words(line);
        for (std::string w; words >> w;)
            if (w.size() > inode.size() && w.compare(w.size() - inode.size(), inode.size(), inode) == 0) return true;
    }
    return false;
}

class Locks : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        make_table();
    }
    // The table t with its index on OBNR and the keys A, B and C.
    static void make_table() {
        DBCREATE("C:\\t", {{"OBNR", 'C', 8, 0}, {"INFO", 'M', 10, 0}});
        DBUSEAREA(false, "", "C:\\t");
        DBCREATEINDEX("C:\\t", "OBNR");
        for (const char* k : {"A", "B", "C"}) {
            DBAPPEND();
            fput("OBNR", k);
        }
        DBCLOSEALL();
    }
    // In a child process the parent's open tables share their open files with the child:
    // the child leaves them alone and works in an area of its own.
    static void open_shared(bool child = true) {
        if (child) DBSELECTAREA(200);
        DBUSEAREA(false, "", "C:\\t", child ? "ANDERS" : "", true);
        if (NETERR()) throw 1;
        ORDLISTADD("C:\\t");
    }
};
}  // namespace

TEST_F(Locks, ExclusiveOpenElsewhereRefusesEveryOpenUntilClosed) {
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
    EXPECT_FALSE(RLOCK());
    EXPECT_THROW(fput("OBNR", "Z"), rt::Error);  // a shared table is written only under a lock
    EXPECT_FALSE(FLOCK());
    DBSEEK("A");
    EXPECT_TRUE(RLOCK());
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
    auto lockable = [](long rec) {
        return OtherProgram::probe([rec] {
            open_shared();
            DBGOTO(rec);
            return RLOCK();
        });
    };
    EXPECT_TRUE(lockable(1));
    EXPECT_FALSE(lockable(2));
    DBAPPEND();
    EXPECT_TRUE(lockable(2));
    EXPECT_FALSE(lockable(4));
}

TEST_F(Locks, ClosingOneTableKeepsTheLocksOfAnother) {
    open_shared(false);
    DBSEEK("A");
    ASSERT_TRUE(RLOCK());
    DBSELECTAREA(2);
    DBUSEAREA(false, "", "C:\\t", "zwei", true);
    DBCLOSEAREA();
    EXPECT_FALSE(OtherProgram::probe([] {
        open_shared();
        DBGOTO(1);
        return RLOCK();
    }));
}

TEST_F(Locks, SharedIndexChangesReachAnotherProgramsCachedPages) {
    open_shared(false);
    EXPECT_FALSE(DBSEEK("NEU"));  // pages now cached here
    OtherProgram other([] {
        open_shared();
        DBAPPEND();
        fput("OBNR", "NEU");
        DBCOMMIT();
    });
    EXPECT_TRUE(DBSEEK("NEU"));
    EXPECT_EQ(RECNO(), 4);
}

TEST_F(Locks, SeeksSeeAnotherProgramsIndexChangeAndDoNotWaitForItsIndexLock) {
    open_shared(false);
    EXPECT_FALSE(DBSEEK("NEU"));
    // the other program's change lands between two of our seeks
    OtherProgram([] {
        open_shared();
        DBAPPEND();
        fput("OBNR", "NEU");
        DBCOMMIT();
    }).release();
    EXPECT_TRUE(DBSEEK("NEU"));
    EXPECT_EQ(RECNO(), 4);
    // while it holds the index lock for its next change, our seeks on the cached pages go on
    OtherProgram writing([] {
        int fd = ::open(os::resolve("C:\\t.ntx").c_str(), O_RDWR);
        if (fd < 0 || !classic_lock(fd, kLockBase, 1, false)) throw 1;
    });
    pid_t seeker = fork();
    if (seeker == 0) _exit(DBSEEK("B") && DBSEEK("NEU") && RECNO() == 4 ? 0 : 1);
    int status = 0;
    bool ended = false;
    while (!ended && !lock_awaited(file("t.ntx"))) {
        ended = waitpid(seeker, &status, WNOHANG) == seeker;
        usleep(1000);
    }
    writing.release();
    if (!ended) waitpid(seeker, &status, 0);
    EXPECT_TRUE(ended) << "a seek waited for the index lock";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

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
        const bool failed = faults.fired();
        faults.arm(0, 0);
        const bool here = DBSEEK("NEU");
        EXPECT_EQ(here, OtherProgram::probe([] {
            open_shared();
            return DBSEEK("NEU");
        }));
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
        make_table();
    }
}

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
    EXPECT_EQ(le32(bytes("t.dbf"), 4), 4u);
    EXPECT_EQ(RECCOUNT(), 4);
}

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
    EXPECT_THROW(memo.lock_wait(0, 1, true, "MEMOWRITE"), rt::Error);
}

TEST_F(Locks, MemoWriteWaitsForAnotherProgramsLockOnByteZeroOfTheMemoFile) {
    OtherProgram other([] {
        int fd = ::open(os::resolve("C:\\t.dbt").c_str(), O_RDWR);
        if (fd < 0 || !classic_lock(fd, 0, 1, false)) throw 1;
    });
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
        return "P" + std::to_string(who) + "-" + std::to_string(i) + " " + std::string(std::size_t(i * 137 % 1400), char('a' + who));
    };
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
        for (uint32_t i = 0; i < kEach; ++i) {
            if (!classic_lock(fd, 0, 1, true)) _exit(3);
            char h[4];
            if (::pread(fd, h, 4, 0) != 4) _exit(4);
            uint32_t at = le32(std::string(h, 4), 0);
            std::string memo = "fremd " + std::to_string(i) + std::string(i * 53 % 1200, 'x') + "\x1A\x1A";
            uint32_t blocks = uint32_t((memo.size() + 511) / 512);
            memo.resize(blocks * 512, '\0');
            for (int k = 0; k < 4; ++k) h[k] = char(((at + blocks) >> (8 * k)) & 0xFF);
            if (::pwrite(fd, memo.data(), memo.size(), off_t(at) * 512) != ssize_t(memo.size()) || ::pwrite(fd, h, 4, 0) != 4)
                _exit(5);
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
    for (std::size_t i = 0; i < children.size(); ++i) ASSERT_EQ(::write(go[1], "x", 1), 1);
    std::vector<std::pair<uint32_t, uint32_t>> ranges;  // first block, blocks
    for (uint32_t range[2]; ::read(told[0], range, sizeof range) == sizeof range;) ranges.push_back({range[0], range[1]});
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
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
        uint32_t block = uint32_t(std::stoul(dbf.substr(hlen + std::size_t(r - 1) * rlen + 9, 10)));
        ranges.push_back({block, uint32_t((text.size() + 2 + 511) / 512)});
    }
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
        if (fd < 0 || ::flock(fd, LOCK_SH | LOCK_NB) != 0 || !classic_lock(fd, kLockBase, 1, false)) throw 1;
        const char count[4] = {4, 0, 0, 0};
        if (::pwrite(fd, count, 4, 4) != 4) throw 1;
    });
    DBUSEAREA(false, "", "C:\\t", "", false);
    EXPECT_TRUE(NETERR());  // exclusive: refused by the other's open, not judged damaged
    DBUSEAREA(false, "", "C:\\t", "", true);
    ASSERT_FALSE(NETERR());
    EXPECT_EQ(RECCOUNT(), 3);
    DBCLOSEALL();
    other.release();
    std::string done = bytes("t.dbf");  // the append completed: the record and the end mark
    done.resize(hlen + 3 * rlen);
    done += " D       " + std::string(10, ' ') + "\x1A";
    write_bytes("t.dbf", done);
    DBUSEAREA(false, "", "C:\\t", "", true);
    EXPECT_EQ(RECCOUNT(), 4);
    DBGOTO(4);
    EXPECT_EQ(fget("OBNR").text(), "D       ");
}
