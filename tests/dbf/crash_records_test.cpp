// What a crash leaves in a table: an append puts a blank record and its count in the file
// before it returns, so a program killed right after it leaves a whole blank record; and
// records that a crash of another program left odd (deletion flag 0x1A or NUL, NUL bytes,
// a memo reference that is no number) read as other engines read them, export, and are
// found and mended by the record check.
#include <signal.h>

#include <algorithm>
#include <functional>

#include "dbf/record_check.h"
#include "fixture.h"
#include "runtime/text.h"
#include "support/process.h"

using namespace db;

namespace {

// kLayout's record: flag, OBNR at 1, NAME at 9, BETRAG at 29, DATUM at 36, ERL at 44, INFO at 45.
constexpr std::size_t kRecLen = 55;

class CrashRecords : public TableTest {
protected:
    std::string dbfread(const std::string& name) {
        const std::string script = "import dbfread,sys\n"
                                   "t=dbfread.DBF(sys.argv[1], encoding='cp850')\n"
                                   "for r in t: print(repr(r['OBNR'])+'|'+repr(r['INFO']))";
        return test::run_process({"/usr/bin/python3", "-c", script, file(name).string()}).out;
    }
};

// A program killed right after an append leaves the table with its count naming only whole
// records: a shared table the blank record, an exclusive one the records written so far
// (the new one comes with the next write, or at once with a commit).
TEST_F(CrashRecords, AProgramKilledRightAfterAnAppendLeavesNoCountPastItsRecords) {
    struct Case {
        const char* name;
        bool shared;
        int committed;  // records appended and committed before the last append
        const char* read;
    } cases[] = {
        {"exclusive, first record", false, 0, ""},
        {"exclusive, after a commit", false, 2, "'K0'|None\n'K1'|None\n"},
        {"shared, first record", true, 0, "''|None\n"},
        {"shared, after a commit", true, 2, "'K0'|None\n'K1'|None\n''|None\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DBCREATE("C:\\t", kLayout);
        const int ended = run_in_child([&] {
            DBUSEAREA(false, "", "C:\\t", "", c.shared);
            for (int i = 0; i < c.committed; ++i) {
                DBAPPEND();
                fput("OBNR", "K" + std::to_string(i));
            }
            DBCOMMIT();
            DBAPPEND();
            ::raise(SIGKILL);
            return 0;
        });
        EXPECT_EQ(ended, 128 + SIGKILL);
        const std::string b = bytes("t.dbf");
        const std::size_t hlen = le16(b, 8);
        const uint32_t count = le32(b, 4);
        EXPECT_EQ(count, uint32_t(c.committed + (c.shared ? 1 : 0)));
        ASSERT_GE(b.size(), hlen + count * kRecLen + 1);
        EXPECT_EQ(b.find('\0', hlen), std::string::npos);
        EXPECT_EQ(b[hlen + count * kRecLen], '\x1A');
        EXPECT_EQ(dbfread("t.dbf"), c.read);
    }
}

// What an input writes into a field goes to the data file and the index at once, so a
// program killed afterwards leaves it there; a record lock held meanwhile stays held.
TEST_F(CrashRecords, AFieldWrittenThroughTheHookOutlivesAKillAndKeepsTheRecordLock) {
    auto write_b_as_x = [](bool shared) {
        DBUSEAREA(false, "", "C:\\t", "", shared);
        ORDLISTADD("C:\\t");
        DBSEEK("B");
        if (shared) RLOCK();
        install();
        const auto f = rt::field_access()->find("OBNR");
        rt::field_access()->put(*f, std::string("X"));
        rt::field_access()->write_record(*f);
    };
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared" : "exclusive");
        make_abc_table();
        EXPECT_EQ(run_in_child([&] {
                      write_b_as_x(shared);
                      ::raise(SIGKILL);
                      return 0;
                  }),
                  128 + SIGKILL);
        DBUSEAREA(false, "", "C:\\t");
        ORDLISTADD("C:\\t");
        EXPECT_TRUE(DBSEEK("X"));
        EXPECT_EQ(RECNO(), 2);
        EXPECT_TRUE(DbIndexMatches());
        DBCLOSEALL();
    }
    make_abc_table();
    write_b_as_x(true);
    EXPECT_FALSE(test::OtherProgram::probe([] {
        DBSELECTAREA(200);
        DBUSEAREA(false, "", "C:\\t", "ANDERS", true);
        DBGOTO(2);
        return RLOCK();
    }));
}

TEST_F(CrashRecords, MendingLeavesADeletedRecordDeleted) {
    DBCREATE("C:\\t", kLayout);
    DBUSEAREA(false, "", "C:\\t");
    DBAPPEND();
    fput("OBNR", "A");
    DBDELETE();
    DBCLOSEALL();
    std::string b = bytes("t.dbf");
    const std::size_t hlen = le16(b, 8);
    b[hlen + 12] = '\0';
    write_bytes("t.dbf", b);
    DBUSEAREA(false, "", "C:\\t");
    ASSERT_EQ(DbCheckRecords(true).size(), 1u);
    DBCLOSEALL();
    b[hlen + 12] = ' ';
    EXPECT_EQ(bytes("t.dbf"), b);
}

struct Damage {
    const char* name;
    std::function<void(char* rec)> apply;  // on the second record
    char flag;                              // as the check reports it
    std::vector<std::string> nul_fields, memo_fields;
    const char* obnr;  // OBNR and INFO as they read (the NULs of OBNR as blanks)
    const char* info;
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class OddRecord : public CrashRecords, public ::testing::WithParamInterface<Damage> {};

TEST_P(OddRecord, ReadsAsALiveRecordWithoutMemoExportsAndIsMended) {
    const Damage& d = GetParam();
    DBCREATE("C:\\t", kLayout);
    DBUSEAREA(false, "", "C:\\t");
    for (const char* k : {"A", "B"}) {
        DBAPPEND();
        fput("OBNR", k);
        fput("INFO", std::string("Notiz ") + k);
    }
    DBCLOSEALL();
    std::string b = bytes("t.dbf");
    const std::size_t hlen = le16(b, 8);
    d.apply(b.data() + hlen + kRecLen);
    write_bytes("t.dbf", b);

    DBUSEAREA(false, "", "C:\\t");
    DBGOTO(2);
    EXPECT_FALSE(DELETED());
    for (int i = 1; i <= FCOUNT(); ++i) EXPECT_NO_THROW(FIELDGET(i)) << FIELDNAME(i);
    std::string obnr = fget("OBNR").text();
    std::replace(obnr.begin(), obnr.end(), '\0', ' ');
    EXPECT_EQ(rt::TRIM(obnr), d.obnr);
    EXPECT_EQ(fget("INFO").text(), d.info);
    rt::SET(rt::SET_DELETED, true);
    long live = 0;
    for (DBGOTOP(); !Eof(); DBSKIP()) ++live;
    EXPECT_EQ(live, 2);
    rt::SET(rt::SET_DELETED, false);

    // the export copies it as a live record with an empty memo
    DbExport("C:\\x");
    DBUSEAREA(false, "", "C:\\x");
    DBCREATEINDEX("C:\\x", "OBNR");
    DBCLOSEALL();
    const std::string x = bytes("x.dbf");
    EXPECT_EQ(le32(x, 4), 2u);
    EXPECT_EQ(x[hlen + kRecLen], ' ');

    DBUSEAREA(false, "", "C:\\t");
    std::vector<RecordFault> faults = DbCheckRecords(true);
    DBCLOSEALL();
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].recno, 2);
    EXPECT_EQ(faults[0].flag, d.flag);
    EXPECT_EQ(faults[0].nul_fields, d.nul_fields);
    EXPECT_EQ(faults[0].memo_fields, d.memo_fields);
    const std::string mended = bytes("t.dbf");
    EXPECT_EQ(mended.substr(hlen, kRecLen), b.substr(hlen, kRecLen));  // the sound record stays
    EXPECT_EQ(mended.substr(hlen + kRecLen, kRecLen).find('\0'), std::string::npos);
    // nothing else changed but NULs and the flag into blanks
    std::string want = b;
    want[hlen + kRecLen] = ' ';
    for (std::size_t i = hlen + kRecLen; i < hlen + 2 * kRecLen; ++i)
        if (want[i] == '\0') want[i] = ' ';
    EXPECT_EQ(mended, want);
    // mended, another engine reads it (one that takes a memo reference that is no number
    // for damage)
    if (d.memo_fields.empty()) {
        const std::string info = *d.info ? "'" + std::string(d.info) + "'" : "None";
        EXPECT_EQ(dbfread("t.dbf"), "'A'|'Notiz A'\n'" + std::string(d.obnr) + "'|" + info + "\n");
    }
    DBUSEAREA(false, "", "C:\\t");
    DBGOTO(2);
    EXPECT_FALSE(DELETED());
    DBCLOSEALL();
}

const std::vector<std::string> kAllFields = {"OBNR", "NAME", "BETRAG", "DATUM", "ERL", "INFO"};

INSTANTIATE_TEST_SUITE_P(
    Damages, OddRecord,
    ::testing::Values(
        // what an append cut short by a crash left: the end mark, then a hole of NULs
        Damage{"EndMarkThenNuls",
               [](char* r) {
                   std::fill(r, r + kRecLen, '\0');
                   r[0] = '\x1A';
               },
               '\x1A', kAllFields, {}, "", ""},
        Damage{"FlagNul", [](char* r) { r[0] = '\0'; }, '\0', {}, {}, "B", "Notiz B"},
        Damage{"MemoReferenceNuls", [](char* r) { std::fill(r + 45, r + 55, '\0'); }, ' ', {"INFO"}, {}, "B", ""},
        Damage{"MemoReferenceNoNumber", [](char* r) { std::copy_n("abc       ", 10, r + 45); }, ' ', {}, {"INFO"}, "B", ""},
        Damage{"NulsInsideTextAndDate",
               [](char* r) {
                   r[12] = '\0';
                   std::fill(r + 36, r + 44, '\0');
               },
               ' ', {"NAME", "DATUM"}, {}, "B", "Notiz B"}),
    [](const ::testing::TestParamInfo<Damage>& i) { return std::string(i.param.name); });

}  // namespace
