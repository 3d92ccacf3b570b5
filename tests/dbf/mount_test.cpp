// Tables on network mounts: the kind each mount is taken for; the locks an open takes on each
// kind, as another program's classic fcntl locks see them; opens that a file server refuses;
// the record count after another program's appends while the size a client shows lags; and
// the refusal of mounts whose locks stay on this machine. A temporary folder on the local disk
// plays the mount (force_mount).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>

#include "dbf/file_locks.h"
#include "dbf/mount_kind.h"
#include "dbf/table.h"
#include "fixture.h"
#include "runtime/cp850.h"
#include "runtime/error.h"
#include "runtime/text.h"
#include "support/forced_mounts.h"

using namespace db;
namespace fs = std::filesystem;

namespace {

// The files of a folder by name, with their bytes.
std::map<std::string, std::string> folder_files(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder)) {
        std::ifstream in(e.path(), std::ios::binary);
        files[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// A folder taken for a mount of this type while the test runs.
struct ForcedMount {
    ForcedMount(const fs::path& folder, std::string type, std::string options = {}) {
        mounts.force(folder, std::move(type), std::move(options));
    }
    test::ForcedMounts mounts;
};

struct MountCase {
    const char* type;
    const char* options;
    MountKind kind;
    const char* trouble;
    const char* source = "";
};

void PrintTo(const MountCase& c, std::ostream* os) { *os << c.type << " " << c.options << " " << c.source; }

std::string case_name(const MountCase& c) {
    std::string n = std::string(c.type) + "_" + c.options + (*c.source ? "_" + std::string(c.source) : "");
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

const MountCase kMounts[] = {
    {"ext4", "rw,relatime", MountKind::local, ""},
    {"overlay", "rw,lowerdir=/a,upperdir=/b", MountKind::local, ""},
    {"cifs", "rw,vers=3.0,cache=strict,username=tester,soft,nounix,actimeo=1", MountKind::smb, ""},
    {"cifs", "rw,vers=3.0,actimeo=0", MountKind::smb, ""},
    {"smb3", "rw,vers=3.1.1,cache=none", MountKind::smb, ""},
    {"cifs", "rw,vers=3.0,nobrl,actimeo=1", MountKind::unsafe, "nobrl"},
    {"cifs", "rw,vers=3.0,cache=loose", MountKind::unsafe, "cache=loose"},
    {"nfs", "rw,vers=3,local_lock=none", MountKind::nfs, ""},
    {"nfs4", "rw,vers=4.2,local_lock=none", MountKind::nfs, ""},
    {"nfs", "rw,vers=3,local_lock=flock", MountKind::nfs, ""},
    {"nfs", "rw,vers=3,nolock,local_lock=all", MountKind::unsafe, "nolock"},
    {"nfs", "rw,vers=3,local_lock=posix", MountKind::unsafe, "local_lock=posix"},
    {"fuse.smbnetfs", "rw,user_id=0,group_id=0", MountKind::unsafe, ""},
    {"fuse.sshfs", "rw,user_id=1000", MountKind::unsafe, ""},
    {"fuse.gvfsd-fuse", "rw,user_id=1000", MountKind::unsafe, ""},
    {"fuse", "rw,user_id=0", MountKind::unsafe, ""},
    // bindfs on Debian 12: no subtype, the folder it shows as the source
    {"fuse", "rw,user_id=0,group_id=0,default_permissions", MountKind::other, "", "/srv/daten"},
    {"fuse", "rw,user_id=0", MountKind::unsafe, "", "http://server/dav"},
    {"fuse", "rw,user_id=0", MountKind::unsafe, "", "curlftpfs#ftp://server/"},
    {"fuse.sshfs", "rw,user_id=0", MountKind::unsafe, "", "/net/user@host"},
    {"fuseblk", "rw,user_id=0,allow_other", MountKind::other, ""},
    {"fuse.gocryptfs", "rw,user_id=1000", MountKind::other, ""},
    {"virtiofs", "rw", MountKind::other, ""},
    {"9p", "rw,trans=virtio", MountKind::other, ""},
};

class MountKinds : public ::testing::TestWithParam<MountCase> {};

TEST_P(MountKinds, AreTakenForTheirLockScheme) {
    const MountCase& c = GetParam();
    const Mount m = classify_mount(c.type, c.options, c.source);
    EXPECT_EQ(m.kind, c.kind);
    EXPECT_EQ(m.trouble, c.trouble);
}

INSTANTIATE_TEST_SUITE_P(Mounts, MountKinds, ::testing::ValuesIn(kMounts),
                         [](const auto& info) { return case_name(info.param); });

TEST(MountInfo, FindsTheMountByIdElseTheTopmostOfTheDevice) {
    const std::string info =
        "22 1 0:21 / /proc rw,nosuid shared:12 - proc proc rw\n"
        "33 27 0:29 / /mnt/share\\040eins rw,relatime shared:5 master:1 - cifs //srv/share rw,vers=3.0,nobrl\n"
        "34 27 0:29 / /mnt/share2 rw,relatime - cifs //srv/share rw,vers=3.0,cache=strict\n"
        // a mount without a source: its field is empty, the options still in their place
        "35 27 0:30 / /mnt/fuse rw,relatime - fuse.smbnetfs  rw,user_id=0\n"
        "36 27 0:31 / /mnt/short rw - fuse.smbnetfs\n"
        "37 27 0:32 / /mnt/bind rw,nosuid,nodev,relatime - fuse /srv/daten rw,user_id=0,group_id=0\n";
    EXPECT_EQ(mount_in(info, 33, makedev(0, 29)).kind, MountKind::unsafe);
    EXPECT_EQ(mount_in(info, 0, makedev(0, 29)).kind, MountKind::smb);
    EXPECT_EQ(mount_in(info, 0, makedev(0, 21)).type, "proc");
    EXPECT_TRUE(mount_in(info, 99, makedev(0, 29)).type.empty());
    EXPECT_EQ(mount_in(info, 35, makedev(0, 30)).type, "fuse.smbnetfs");
    EXPECT_TRUE(mount_in(info, 36, makedev(0, 31)).type.empty());  // cut short: passed over
    EXPECT_EQ(mount_in(info, 37, makedev(0, 32)).kind, MountKind::other);  // bindfs by its source
}

// Which locks another program sees on a file: the flock, and the byte-range locks up to past
// the share mode's byte (start+length and R or W, one after another).
std::string locks_seen(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDWR);
    if (fd < 0) return "no file";
    std::string seen = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? "flock free" : "flock held";
    for (long long from = 0; from <= kShareModeByte;) {
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = from;
        fl.l_len = kShareModeByte + 1 - from;
        if (fcntl(fd, F_GETLK, &fl) != 0 || fl.l_type == F_UNLCK) break;
        seen += " " + std::to_string(fl.l_start) + "+" + std::to_string(fl.l_len) + (fl.l_type == F_RDLCK ? "R" : "W");
        from = fl.l_start + fl.l_len;
    }
    ::close(fd);
    return seen;
}

struct SchemeCase {
    const char* type;  // forced on the table's folder; empty: the local disk as it is
    bool shared;
    const char* seen;  // by another program on the .dbf and on the .dbt alike
};

void PrintTo(const SchemeCase& c, std::ostream* os) {
    *os << (*c.type ? c.type : "local") << (c.shared ? " shared" : " exclusive");
}

const SchemeCase kSchemes[] = {
    {"", true, "flock held"},
    {"", false, "flock held"},
    {"nfs", true, "flock free 1+999999999R"},
    {"nfs", false, "flock free 1+999999999W"},
    {"cifs", true, "flock free 2147483647+1R 4000000000000+1R"},
    {"cifs", false, "flock free 2147483647+1W 4000000000000+1W"},
};

class LockScheme : public TableTest, public ::testing::WithParamInterface<SchemeCase> {};

// The share mode alone: on SMB, where the server enforces byte-range locks on every read and
// write, nothing of it covers data or the record, file and append locks.
TEST_P(LockScheme, ShareModeIsTakenAsTheMountNeeds) {
    const SchemeCase& c = GetParam();
    DBCREATE("C:\\t", {{"OBNR", 'C', 8, 0}, {"INFO", 'M', 10, 0}});
    std::optional<ForcedMount> forced;
    if (*c.type) forced.emplace(root / "c", c.type);
    DBUSEAREA(false, "", "C:\\t", "", c.shared);
    ASSERT_FALSE(NETERR());
    for (const char* name : {"t.dbf", "t.dbt"})
        EXPECT_EQ(test::read_in_child([&] { return locks_seen(file(name)); }), c.seen) << name;
}

INSTANTIATE_TEST_SUITE_P(Mounts, LockScheme, ::testing::ValuesIn(kSchemes), [](const auto& info) {
    return std::string(*info.param.type ? info.param.type : "local") + (info.param.shared ? "Shared" : "Exclusive");
});

class OnSmb : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        make_abc_table();
        forced.emplace(root / "c", "cifs", "vers=3.0,actimeo=1");
    }
    static void open_shared(bool child = true) { open_abc_shared(child); }
    std::optional<ForcedMount> forced;
};

TEST_F(OnSmb, TwoProgramsOpenAndLockAsOnALocalDisk) {
    {
        test::OtherProgram other([] { DBUSEAREA(false, "", "C:\\t", "", false); });
        for (bool shared : {true, false}) {
            DBUSEAREA(false, "", "C:\\t", "", shared);
            EXPECT_TRUE(NETERR());
        }
    }
    test::OtherProgram other([] {
        open_shared();
        DBSEEK("B");
        if (!RLOCK()) throw 1;
    });
    DBUSEAREA(false, "", "C:\\t", "", false);
    EXPECT_TRUE(NETERR());
    open_shared(false);
    DBSEEK("B");
    EXPECT_FALSE(RLOCK());
    EXPECT_FALSE(FLOCK());
    DBSEEK("A");
    EXPECT_TRUE(RLOCK());  // our own share mode does not refuse our record lock
    DBAPPEND();
    EXPECT_FALSE(NETERR());
    other.release();
    EXPECT_TRUE(FLOCK());
}

// The other Clipper-compatible engine's build for network shares takes its share mode as a
// classic fcntl lock on byte 2,147,483,647 of the table (read lock: shared, write lock:
// exclusive). Its exclusive open and ours refuse each other's opens, both ways; shared opens
// stand beside each other.
TEST_F(OnSmb, ExclusiveOpensAndTheOtherEnginesNetworkBuildRefuseEachOther) {
    // its open as that build takes it: true when granted
    auto its_open = [this](bool exclusive) {
        const int fd = ::open(file("t.dbf").c_str(), O_RDWR);
        struct flock fl {};
        fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = 2'147'483'647;
        fl.l_len = 1;
        return fd >= 0 && ::fcntl(fd, F_SETLK, &fl) == 0;
    };
    const struct {
        bool its_exclusive, our_exclusive, both_open;
    } cases[] = {{true, false, false}, {true, true, false}, {false, true, false}, {false, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("its ") + (c.its_exclusive ? "exclusive" : "shared") + ", ours " +
                     (c.our_exclusive ? "exclusive" : "shared"));
        {
            // it opens first
            test::OtherProgram other([&] {
                if (!its_open(c.its_exclusive)) throw 1;
            });
            DBUSEAREA(false, "", "C:\\t", "", !c.our_exclusive);
            EXPECT_EQ(NETERR(), !c.both_open);
            DBCLOSEALL();
        }
        // we open first
        DBUSEAREA(false, "", "C:\\t", "", !c.our_exclusive);
        ASSERT_FALSE(NETERR());
        EXPECT_EQ(test::OtherProgram::probe([&] { return its_open(c.its_exclusive); }), c.both_open);
        DBCLOSEALL();
    }
}

// The other program's appends are judged by the size the server has, not the one this
// client showed when the table was opened: all records and memos are kept.
TEST_F(OnSmb, AppendsCountFromTheFileWhileTheSizeShownLags) {
    auto note = [](const std::string& key) { return "Notiz " + key + std::string(key.size() * 300, 'n'); };
    open_shared(false);
    ASSERT_EQ(RECCOUNT(), 3);
    test::OtherProgram([&] {
        open_shared();
        for (int i = 0; i < 5; ++i) {
            DBAPPEND();
            if (NETERR()) throw 1;
            fput("OBNR", "O" + std::to_string(i));
            fput("INFO", note("O" + std::to_string(i)));
        }
        DBCOMMIT();
    }).release();
    EXPECT_EQ(RECCOUNT(), 8);
    DBAPPEND();
    ASSERT_FALSE(NETERR());
    EXPECT_EQ(RECNO(), 9);
    fput("OBNR", "WIR");
    fput("INFO", note("WIR"));
    DBCOMMIT();

    std::set<std::string> keys;
    std::vector<std::pair<uint32_t, uint32_t>> blocks;  // first block, blocks
    const std::string dbf = bytes("t.dbf");
    const std::size_t hlen = le16(dbf, 8), rlen = le16(dbf, 10);
    EXPECT_EQ(le32(dbf, 4), 9u);
    for (DBGOTOP(); !Eof(); DBSKIP()) {
        std::string key = rt::TRIM(fget("OBNR").text());
        keys.insert(key);
        if (key.size() < 2) continue;
        EXPECT_EQ(fget("INFO").text(), note(key)) << key;
        const std::string ref = dbf.substr(hlen + std::size_t(RECNO() - 1) * rlen + 9, 10);
        blocks.push_back({uint32_t(std::stoul(ref)), uint32_t((note(key).size() + 2 + 511) / 512)});
    }
    EXPECT_EQ(keys, (std::set<std::string>{"A", "B", "C", "O0", "O1", "O2", "O3", "O4", "WIR"}));
    std::sort(blocks.begin(), blocks.end());
    for (std::size_t i = 1; i < blocks.size(); ++i)
        EXPECT_LE(blocks[i - 1].first + blocks[i - 1].second, blocks[i].first) << "block " << blocks[i].first;
}

// The export and DBCREATE over a set on the share: every old file leaves its name before a
// new one comes in, as the server refuses to rename over a file that is open (the claims hold
// the old files open); the new set stands whole, nothing else is left, the next opening works.
TEST_F(OnSmb, ReplacesASetOnTheShareWhole) {
    DBCREATE("C:\\q", {{"OBNR", 'C', 8, 0}, {"INFO", 'M', 10, 0}});
    DBUSEAREA(false, "", "C:\\q");
    for (const char* k : {"N1", "N2"}) {
        DBAPPEND();
        fput("OBNR", k);
        fput("INFO", std::string("Notiz ") + k);
    }
    DBCLOSEALL();
    const std::map<std::string, std::function<void()>> steps = {
        {"export", [] {
             DBUSEAREA(false, "", "C:\\q");
             DbExport("C:\\t.dbf");
             DBCLOSEALL();
             DBUSEAREA(false, "", "C:\\t.dbf");
             DBCREATEINDEX("C:\\t.ntx", "OBNR");
             DBCLOSEALL();
         }},
        {"create", [] { DBCREATE("C:\\t", {{"OBNR", 'C', 8, 0}, {"INFO", 'M', 10, 0}}); }},
    };
    for (const auto& [what, step] : steps) {
        SCOPED_TRACE(what);
        step();
        std::set<std::string> names;
        for (const auto& [name, data] : folder_files(root / "c")) names.insert(name);
        EXPECT_EQ(names, (std::set<std::string>{"q.dbf", "q.dbt", "t.dbf", "t.dbt", "t.ntx"}));
        DBUSEAREA(false, "", "C:\\t", "", true);
        ASSERT_FALSE(NETERR());
        if (what == "export") {
            ORDLISTADD("C:\\t");  // DBCREATE leaves the index as it is, of the table before
            EXPECT_TRUE(DBSEEK("N2"));
            EXPECT_EQ(fget("INFO").text(), "Notiz N2");
        }
        EXPECT_EQ(RECCOUNT(), what == "export" ? 2 : 0);
        DBCLOSEALL();
    }
}

using Sharing = test::ForcedMounts::Sharing;

struct HeldCase {
    const char* file;  // of the table's set, held by a Windows program on the server
    Sharing sharing;
    const char* step;  // "open", "export" (with the index build on the copy) or "create"
    bool refused;      // else the step is done
};

std::string held_name(const HeldCase& c) {
    std::string n = std::string(c.step) + "_" + c.file + (c.sharing == Sharing::none ? "_unshared" : "_sharedButNotItsRemoval");
    std::replace(n.begin(), n.end(), '.', '_');
    return n;
}

void PrintTo(const HeldCase& c, std::ostream* os) { *os << held_name(c); }

const HeldCase kHeld[] = {
    {"t.dbf", Sharing::none, "open", true},
    {"t.dbt", Sharing::none, "open", true},
    {"t.dbf", Sharing::none, "export", true},
    {"t.dbt", Sharing::none, "export", true},
    {"t.dbf", Sharing::read_write, "export", true},
    {"t.dbt", Sharing::read_write, "export", true},
    {"t.ntx", Sharing::read_write, "export", true},
    {"t.dbf", Sharing::none, "create", true},
    {"t.dbf", Sharing::read_write, "create", true},
    {"t.dbt", Sharing::read_write, "create", true},
    {"t.ntx", Sharing::read_write, "create", false},  // DBCREATE leaves the index as it is
};

class HeldByAWindowsProgram : public OnSmb, public ::testing::WithParamInterface<HeldCase> {};

// A Windows program holds a file of the table on the server: its share mode refuses our open
// (NETERR), or keeps the old set from being replaced, which is refused as a file in use
// (Retry) with every file of the folder as it was, even where some old files had already
// left their names when the server refused the next one.
TEST_P(HeldByAWindowsProgram, RefusesTheOpenOrTheReplacementAndLeavesTheSet) {
    const HeldCase& c = GetParam();
    const std::vector<Field> layout = {{"OBNR", 'C', 8, 0}, {"INFO", 'M', 10, 0}};
    DBCREATE("C:\\q", layout);
    DBUSEAREA(false, "", "C:\\q");
    DBAPPEND();
    fput("OBNR", "Q");
    fput("INFO", "Notiz");
    DBCLOSEALL();
    const auto before = folder_files(root / "c");
    forced->mounts.hold(file(c.file), c.sharing);
    const std::string step = c.step;
    try {
        if (step == "open") {
            DBUSEAREA(false, "", "C:\\t", "", true);
            EXPECT_EQ(NETERR(), c.refused);
        } else if (step == "export") {
            DBUSEAREA(false, "", "C:\\q");
            DbExport("C:\\t.dbf");
            DBCLOSEALL();
            DBUSEAREA(false, "", "C:\\t.dbf");
            DBCREATEINDEX("C:\\t.ntx", "OBNR");
            EXPECT_FALSE(c.refused);
        } else {
            DBCREATE("C:\\t", layout);
            EXPECT_FALSE(c.refused);
        }
    } catch (const rt::Error& e) {
        EXPECT_TRUE(c.refused) << e.description();
        EXPECT_EQ(e.description().find("Datei wird von einem anderen Programm benutzt"), 0u) << e.description();
        EXPECT_TRUE(e.can_retry());
    }
    DBCLOSEALL();
    forced->mounts.release(file(c.file));
    if (c.refused) {
        EXPECT_EQ(folder_files(root / "c"), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Shares, HeldByAWindowsProgram, ::testing::ValuesIn(kHeld),
                         [](const auto& info) { return held_name(info.param); });

struct RefusalCase {
    int err;
    const char* type;  // forced on the folder; empty: the local disk
    mode_t mode;
    int flags;
    bool refused;
};

std::string refusal_name(const RefusalCase& c) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%03o", unsigned(c.mode));
    return std::string(strerrorname_np(c.err)) + "_" + (*c.type ? c.type : "local") + "_" + mode +
           ((c.flags & O_ACCMODE) == O_RDONLY ? "_read" : "_write");
}

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << refusal_name(c); }

const RefusalCase kRefusals[] = {
    {EBUSY, "", 0644, O_RDWR, true},          // a file server's sharing violation
    {ETXTBSY, "cifs", 0644, O_RDWR, true},    // the same, from other servers
    {EACCES, "cifs", 0644, O_RDWR, true},     // access denied that the permissions do not explain
    {EACCES, "cifs", 0444, O_RDONLY, true},
    {EACCES, "cifs", 0444, O_RDWR, false},    // a read-only file
    {EACCES, "", 0644, O_RDWR, false},        // a local disk: permissions only
    {ENOENT, "cifs", 0644, O_RDWR, false},
    {EIO, "cifs", 0644, O_RDWR, false},
};

class OpenRefusal : public TableTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(OpenRefusal, IsAnotherProgramsOpenOrAMissingPermission) {
    const RefusalCase& c = GetParam();
    write_bytes("t.dbf", "x");
    ::chmod(file("t.dbf").c_str(), c.mode);
    std::optional<ForcedMount> forced;
    if (*c.type) forced.emplace(root / "c", c.type);
    EXPECT_EQ(refused_by_another_open(c.err, file("t.dbf"), c.flags), c.refused);
}

INSTANTIATE_TEST_SUITE_P(Errors, OpenRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return refusal_name(info.param); });

struct UnsafeCase {
    const char* type;
    const char* options;
    const char* remedy;  // a part of the message
};

void PrintTo(const UnsafeCase& c, std::ostream* os) { *os << c.type << " " << c.options; }

const UnsafeCase kUnsafe[] = {
    {"fuse.smbnetfs", "rw,user_id=0", "mount -t cifs"},
    {"nfs", "rw,nolock,local_lock=all", "ohne nolock und local_lock"},
    {"cifs", "rw,vers=3.0,nobrl", "ohne nobrl"},
};

class UnsafeMount : public TableTest, public ::testing::WithParamInterface<UnsafeCase> {};

// A folder whose locks would stay on this machine holds no tables: every operation on a table
// there stops with a message that names the folder and the remedy, and leaves it as it was.
TEST_P(UnsafeMount, RefusesEveryTableOperationAndWritesNothing) {
    const UnsafeCase& c = GetParam();
    const fs::path share = root / "share";
    fs::create_directories(share / "daten");
    {
        std::ofstream conf(root / "drives.conf");
        conf << "S = " << share.string() << "\n";
    }
    os::init_drives(root);
    DBCREATE("S:\\daten\\t", {{"OBNR", 'C', 8, 0}, {"INFO", 'M', 10, 0}});
    DBUSEAREA(false, "", "S:\\daten\\t");
    DBCREATEINDEX("S:\\daten\\t", "OBNR");
    DBAPPEND();
    fput("OBNR", "A");
    DBCLOSEALL();
    DBCREATE("C:\\q", {{"OBNR", 'C', 8, 0}});
    // what an export there left behind, which an opening or export would clear or finish
    std::ofstream(share / "daten" / "t.dbf.tmp123") << "rest";
    const auto before = folder_files(share / "daten");
    ForcedMount forced(share, c.type, c.options);

    const std::map<std::string, std::function<void()>> steps = {
        {"open shared", [] { DBUSEAREA(false, "", "S:\\daten\\t", "", true); }},
        {"open exclusive", [] { DBUSEAREA(false, "", "S:\\daten\\t", "", false); }},
        {"open read-only", [] { DBUSEAREA(false, "", "S:\\daten\\t", "", true, true); }},
        {"create", [] { DBCREATE("S:\\daten\\neu", {{"OBNR", 'C', 8, 0}}); }},
        {"export", [] { DBUSEAREA(false, "", "C:\\q"); DbExport("S:\\daten\\t"); }},
        {"index open", [] { DBUSEAREA(false, "", "C:\\q"); ORDLISTADD("S:\\daten\\t"); }},
        {"index build", [] { DBUSEAREA(false, "", "C:\\q"); DBCREATEINDEX("S:\\daten\\x", "OBNR"); }},
    };
    for (const auto& [what, step] : steps) {
        SCOPED_TRACE(what);
        try {
            step();
            ADD_FAILURE() << "done";
        } catch (const rt::Error& e) {
            const std::string& d = e.description();
            EXPECT_EQ(d.substr(0, d.find(" liegt")), "Der Ordner S:\\daten (" + rt::from_utf8((share / "daten").string()) + ")");
            EXPECT_EQ(e.filename(), "S:\\daten");
            EXPECT_NE(d.find(c.remedy), std::string::npos) << d;
            EXPECT_TRUE(e.can_retry());
        }
        EXPECT_FALSE(NETERR());
        DBCLOSEALL();
    }
    EXPECT_EQ(folder_files(share / "daten"), before);
}

INSTANTIATE_TEST_SUITE_P(Mounts, UnsafeMount, ::testing::ValuesIn(kUnsafe),
                         [](const auto& info) { return case_name({info.param.type, info.param.options, {}, {}}); });

}  // namespace
