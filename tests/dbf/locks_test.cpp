// Locks between programs: a second process holds a table, a record or the file, and this
// one sees the refusal and, after the release, the success.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "dbf/file_locks.h"
#include "fixture.h"
#include "runtime/error.h"

using namespace db;

namespace {
// Runs hold() in a child process, which then keeps its tables open until release().
// probe() runs a check in a child process and returns its answer.
class OtherProgram {
public:
    explicit OtherProgram(const std::function<void()>& hold) {
        int up[2], down[2];
        if (pipe(up) != 0 || pipe(down) != 0) std::abort();
        pid_ = fork();
        if (pid_ == 0) {
            ::close(up[0]);
            ::close(down[1]);
            char c = 'e';
            try {
                hold();
                c = 'r';
            } catch (...) {
            }
            if (::write(up[1], &c, 1) != 1) _exit(2);
            ssize_t r = ::read(down[0], &c, 1);
            (void)r;
            _exit(0);
        }
        ::close(up[1]);
        ::close(down[0]);
        to_child_ = down[1];
        char c = 0;
        if (::read(up[0], &c, 1) != 1 || c != 'r') ADD_FAILURE() << "helper process failed";
        ::close(up[0]);
    }
    ~OtherProgram() { release(); }
    void release() {
        if (pid_ <= 0) return;
        char c = 'x';
        if (::write(to_child_, &c, 1) != 1) ADD_FAILURE();
        ::close(to_child_);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    static bool probe(const std::function<bool()>& check) {
        pid_t pid = fork();
        if (pid == 0) {
            bool ok = false;
            try {
                ok = check();
            } catch (...) {
            }
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t pid_ = -1;
    int to_child_ = -1;
};

class Locks : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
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
        _DbExport("C:\\x");
        ADD_FAILURE() << "exported";
    } catch (const rt::Error& e) {
        EXPECT_TRUE(e.can_retry());
    }
    EXPECT_EQ(bytes("x.dbf"), before);
    other.release();
    _DbExport("C:\\x");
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
    _DbExport("C:\\x");
    DBUSEAREA(true, "", "C:\\x");
    EXPECT_EQ(RECCOUNT(), 4);
}
