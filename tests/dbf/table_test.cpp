/*
 * Exercises the table layer over dBase-format files (.dbf records, .dbt memo blocks, .ntx indexes)
 * through the global work-area calls the programs use: create, open, append, field reads and
 * writes, seeks, walks, deletion and export. Each TableTest case works under "C:\\" paths that the
 * fixture maps to files reached with file() and the directory root / "c". Results are checked
 * either through the same calls or by reading raw file bytes with the fixture's bytes, le16 and
 * le32. Settings made with rt::SET, such as SET_DELETED, SET_EXACT and SET_EXCLUSIVE, hold across
 * the calls that follow, so each test sets them before the moves it checks. entries_of reads an
 * index apart from the open work area, which lets a test compare what reached disk with a fresh
 * build.
 */
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <functional>
#include <map>
#include <random>

#include "dbf/ntx_index.h"
#include "dbf/ntx_page.h"
#include "dbf/table.h"
#include "fixture.h"
#include "os/error_handler.h"
#include "runtime/compare.h"
#include "runtime/dates.h"
#include "runtime/error.h"
#include "runtime/text.h"

using namespace db;

namespace {
// The entries of an index file in order, read afresh from disk.
std::vector<KeyEntry> entries_of(const std::filesystem::path& ntx, const std::filesystem::path& dbf) {
    // Uses its own DbfFile and NtxIndex, not the work area's, so the entries come from the files.
    // The table is opened first because the index is opened with the table's field list.
    DbfFile d;
    d.open(dbf, true);
    NtxIndex ix;
    ix.open(ntx, d.fields(), true, false);
    return ix.all();
}

// Reads a whole file as binary. A file that cannot be opened yields an empty string, which the log
// check relies on when nothing was logged.
std::string bytes_of(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Appends a record and leaves it current, so callers can go on writing fields such as INFO. The
// lowercase "obnr" relies on field names matching without regard to case.
void add(const std::string& obnr, const std::string& name = "") {
    DBAPPEND();
    ASSERT_FALSE(NETERR());
    fput("obnr", obnr);
    fput("NAME", name);
}
}  // namespace

// An empty table opens with both EOF and BOF set and no record count.
TEST_F(TableTest, OpenShowsFirstRecordOrEofOnEmptyTable) {
    DBCREATE("C:\\t", kLayout);
    DBUSEAREA(false, "", "C:\\t");
    EXPECT_TRUE(Eof());
    EXPECT_TRUE(Bof());
    EXPECT_EQ(RECCOUNT(), 0);
    EXPECT_THROW(fput("NAME", "x"), rt::Error);  // field write at EOF
    // B comes before A, so record 1 is first in file order and record 2 is first in key order.
    add("B");
    add("A");
    DBCLOSEAREA();
    DBUSEAREA(false, "", "C:\\t");
    EXPECT_FALSE(Eof());
    EXPECT_EQ(RECNO(), 1);
    // The index is built but only the later ORDLISTADD puts it in use, so the positions before and
    // after show which order the open follows.
    DBCREATEINDEX("C:\\t", "OBNR");
    DBCLOSEAREA();
    DBUSEAREA(false, "", "C:\\t");
    ORDLISTADD("C:\\t");
    EXPECT_EQ(RECNO(), 2);  // first in key order
}

TEST_F(TableTest, EveryFieldTypeRoundTrips) {
    DBCREATE("C:\\t", kLayout);
    DBUSEAREA(false, "", "C:\\T.DBF");  // any case
    DBAPPEND();
    fput("OBNR", "1234567890");  // cut to the width
    fput("NAME", "Müller"_cp);
    fput("BETRAG", 1234.5);
    fput("DATUM", rt::make_date(2026, 12, 14));
    fput("ERL", true);
    fput("INFO", "Zeile 1\r\nZeile 2");
    DBAPPEND();  // a blank record
    DBCLOSEALL();
    DBUSEAREA(false, "", "C:\\t");
    // OBNR is eight wide, so the ten-character write kept its first eight characters.
    EXPECT_EQ(fget("OBNR").text(), "12345678");
    // Character fields come back padded with spaces to their width; NAME is 20 wide.
    EXPECT_EQ(fget("NAME").text(), "Müller"_cp + std::string(14, ' '));
    EXPECT_DOUBLE_EQ(fget("BETRAG").num(), 1234.5);
    EXPECT_EQ(fget("DATUM").date(), rt::make_date(2026, 12, 14));
    EXPECT_TRUE(fget("ERL").logical());
    EXPECT_EQ(fget("INFO").text(), "Zeile 1\r\nZeile 2");
    DBSKIP();
    // A blank record reads as spaces, zero, an empty date, false and an empty memo.
    EXPECT_EQ(fget("NAME").text(), std::string(20, ' '));
    EXPECT_DOUBLE_EQ(fget("BETRAG").num(), 0);
    EXPECT_TRUE(fget("DATUM").date().empty());
    EXPECT_FALSE(fget("ERL").logical());
    EXPECT_EQ(fget("INFO").text(), "");
    // kLayout has six fields. FIELDNAME past the last field returns an empty string rather than
    // throwing, and FIELDPOS counts from 1 without regard to case.
    EXPECT_EQ(FCOUNT(), 6);
    EXPECT_EQ(FIELDNAME(2), "NAME");
    EXPECT_EQ(FIELDNAME(7), "");
    EXPECT_EQ(FIELDPOS("info"), 6);
    // A value of the wrong type and an unknown field name both throw instead of being coerced or
    // ignored.
    EXPECT_THROW(fput("BETRAG", "12"), rt::Error);
    EXPECT_THROW(fget("NOFIELD"), rt::Error);
}

// A number a numeric field cannot hold is stored as asterisks over the field's width:
// too many digits, no number (NaN) and infinity alike.
TEST_F(TableTest, NumbersTheFieldCannotHoldAreStoredAsOverflow) {
    DBCREATE("C:\\t", kLayout);
    DBUSEAREA(false, "", "C:\\t");
    // A value too large, both signs of NaN and both infinities, one record each.
    for (double n : {123456.0, std::nan(""), -std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        DBAPPEND();
        fput("BETRAG", n);
    }
    DBCLOSEALL();
    std::string dbf = bytes("t.dbf");
    // The header length sits at byte 8 and the record length at byte 10. Inside a record, BETRAG
    // starts after the deletion flag (1), OBNR (8) and NAME (20), so at 29.
    std::size_t header = le16(dbf, 8), record = le16(dbf, 10), at = 1 + 8 + 20;  // BETRAG, 7 wide
    for (std::size_t r = 0; r < 5; ++r) EXPECT_EQ(dbf.substr(header + r * record + at, 7), "*******") << r;
}

// The header's record count and date must be written by a commit, not only when the file is
// closed.
TEST_F(TableTest, HeaderStaysTrueAfterAppendAndCommit) {
    DBCREATE("C:\\t", kLayout);
    DBUSEAREA(false, "", "C:\\t");
    for (int i = 0; i < 3; ++i) add("K" + std::to_string(i));
    DBCOMMITALL();
    std::string b = bytes("t.dbf");
    // Bytes 4 to 7 hold the record count as a 32-bit little-endian number.
    EXPECT_EQ(le32(b, 4), 3u);
    std::size_t hlen = le16(b, 8), rlen = le16(b, 10);
    // File length is header plus three records plus the single end-of-file byte 0x1A.
    EXPECT_EQ(b.size(), hlen + 3 * rlen + 1);
    EXPECT_EQ(b.back(), '\x1A');
    rt::Date today = rt::DATE();
    // Bytes 1 to 3 hold the last change as year minus 1900, month and day.
    EXPECT_EQ(uint8_t(b[1]), rt::YEAR(today) - 1900);
    EXPECT_EQ(uint8_t(b[2]), rt::MONTH(today));
    EXPECT_EQ(uint8_t(b[3]), rt::DAY(today));
}

// Memo blocks are 512 bytes long, and block 0 holds the memo file's header.
TEST_F(TableTest, MemosShortLongGrowingAndShrinking) {
    DBCREATE("C:\\t", kLayout);
    DBUSEAREA(false, "", "C:\\t");
    std::string big(1500, 'x'), bigger(3000, 'y');
    add("1");
    fput("INFO", "kurz");
    add("2");
    fput("INFO", big);
    DBCOMMIT();
    DBGOTO(1);
    fput("INFO", bigger);  // grows: moves to new blocks
    DBGOTO(2);
    fput("INFO", "wieder kurz");  // shrinks: stays in place
    DBCOMMIT();
    std::string dbt = bytes("t.dbt");
    // The header's first four bytes give the next free block. Starting from 1, this gives 1 + 1 +
    // 3 + 6 = 11. The shrinking memo adds nothing, and the freed block of "kurz" is not reused.
    EXPECT_EQ(le32(dbt, 0), 1u + 1 + 3 + 6);  // kurz 1 block, big 3 blocks, bigger 6 blocks
    DBCLOSEALL();
    DBUSEAREA(false, "", "C:\\t");
    EXPECT_EQ(fget("INFO").text(), bigger);
    DBSKIP();
    EXPECT_EQ(fget("INFO").text(), "wieder kurz");
    // Record 2's memo began at block 2 and was overwritten there, ended by two 0x1A bytes.
    EXPECT_EQ(dbt.substr(2 * 512, 13), "wieder kurz\x1A\x1A");
    // Writing an empty memo reads back as empty after a commit.
    fput("INFO", "");
    DBCOMMIT();
    EXPECT_EQ(fget("INFO").text(), "");
}

TEST_F(TableTest, SeekFullAndPartialKeysBytewiseWhateverSetExact) {
    DBCREATE("C:\\t", kLayout);
    DBUSEAREA(false, "", "C:\\t");
    DBCREATEINDEX("C:\\t", "obnr");
    // In bytewise key order the entries run ABC, B, UGL, UGLPFAD, UGLZ, each padded to eight.
    for (std::string k : {"UGLPFAD", "UGL", "ABC", "UGLZ", "B"}) add(k);
    rt::SET(rt::SET_EXACT, true);
    struct Case {
        std::string key;
        bool found;
        std::string at;
    } cases[] = {{"UGL", true, "UGL     "}, {"UGLP", true, "UGLPFAD "}, {"UGLPFAD ", true, "UGLPFAD "},
                 {"UGLQ", false, ""},       {"A", true, "ABC     "},    {"Z", false, ""},
                 {"", true, "ABC     "}};
    for (const auto& c : cases) {
        EXPECT_EQ(DBSEEK(c.key), c.found) << c.key;
        EXPECT_EQ(FOUND(), c.found) << c.key;
        EXPECT_EQ(Eof(), !c.found) << c.key;  // no soft seek
        if (c.found) {
            EXPECT_EQ(fget("OBNR").text(), c.at) << c.key;
        }
    }
    // A skip after a seek moves in key order, from UGL to the next entry, UGLPFAD.
    EXPECT_TRUE(DBSEEK("UGL"));
    DBSKIP();
    EXPECT_EQ(fget("OBNR").text(), "UGLPFAD ");
}

TEST_F(TableTest, IndexKeptThroughAppendsKeyWritesAndZapMatchesFreshBuild) {
    DBCREATE("C:\\t", kLayout);
    DBUSEAREA(false, "", "C:\\t");
    DBCREATEINDEX("C:\\t", "OBNR");
    // Fixed seeds make the run repeat. The keys 10000 to 10899 are five wide, so many records
    // share a key.
    std::mt19937 rng(7);
    auto key = [&] { return std::to_string(10000 + rng() % 900); };
    for (int i = 0; i < 3000; ++i) {
        // Every third step rewrites an existing record's key, so the index must drop the old entry
        // and insert the new one.
        if (i % 3 == 2 && RECCOUNT() > 0) {
            DBGOTO(long(1 + rng() % RECCOUNT()));
            fput("OBNR", key());
        } else {
            add(key());
        }
    }
    // many key writes to one value empty pages and make the tree shrink
    for (long r = 1; r <= 1500; ++r) {
        DBGOTO(r);
        fput("OBNR", "00000");
    }
    DBCOMMIT();
    // Comparing record numbers as well as keys means equal keys must lie in the same order as a
    // fresh build puts them.
    auto kept = entries_of(file("t.ntx"), file("t.dbf"));
    DBCREATEINDEX("C:\\fresh", "OBNR");
    DBCOMMIT();
    auto fresh = entries_of(file("fresh.ntx"), file("t.dbf"));
    ASSERT_EQ(kept.size(), fresh.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        ASSERT_EQ(kept[i].key, fresh[i].key) << i;
        ASSERT_EQ(kept[i].recno, fresh[i].recno) << i;
    }
    // The fresh index is dropped and only t.ntx reopened, so the ZAP must empty that index
    // together with the table.
    ORDLISTCLEAR();
    ORDLISTADD("C:\\t");
    DBZAP();
    EXPECT_EQ(RECCOUNT(), 0);
    add("NEU");
    DBCOMMIT();
    auto after = entries_of(file("t.ntx"), file("t.dbf"));
    ASSERT_EQ(after.size(), 1u);
    // After the ZAP the index holds only the new record, its key padded to eight.
    EXPECT_EQ(after[0].key, "NEU     ");
}

TEST_F(TableTest, SeeksAndWalksInAnIndexChangedInTheSameSessionFollowTheChanges) {
    // pages stay cached between the changes and the searches: every search sees the change
    DBCREATE("C:\\t", kLayout);
    DBUSEAREA(false, "", "C:\\t");
    DBCREATEINDEX("C:\\t", "OBNR");
    std::mt19937 rng(5);
    std::vector<std::string> keys;  // by record number - 1
    // Four-digit keys from 1000 to 1399, with many duplicates across 1800 steps.
    auto key = [&] { return std::to_string(1000 + rng() % 400); };
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 300; ++i) {
            // Odd steps rewrite a random record's key and keep keys in step with it; even steps
            // append.
            if (i % 2 && !keys.empty()) {
                long r = long(1 + rng() % keys.size());
                DBGOTO(r);
                keys[std::size_t(r - 1)] = key();
                fput("OBNR", keys[std::size_t(r - 1)]);
            } else {
                keys.push_back(key());
                add(keys.back());
            }
        }
        std::vector<std::pair<std::string, long>> want;
        for (std::size_t i = 0; i < keys.size(); ++i) want.push_back({keys[i], long(i + 1)});
        // Sorting by key, then record number, gives the order the index must hold.
        std::sort(want.begin(), want.end());
        for (std::size_t i = 0; i < want.size(); i += 7) {
            ASSERT_TRUE(DBSEEK(want[i].first)) << want[i].first;
            // the first of equal keys: the lowest record number
            auto first = std::lower_bound(want.begin(), want.end(), std::make_pair(want[i].first, 0L));
            ASSERT_EQ(RECNO(), first->second) << want[i].first;
        }
        // "0999" sorts below every key and "2000" above, so neither may be found.
        EXPECT_FALSE(DBSEEK("0999"));
        EXPECT_FALSE(DBSEEK("2000"));
        // A full walk forward must meet every record in sorted order and end at EOF; the walk back
        // must meet them in reverse and end at BOF.
        DBGOTOP();
        for (const auto& [k, r] : want) {
            ASSERT_FALSE(Eof());
            ASSERT_EQ(RECNO(), r) << k;
            DBSKIP();
        }
        EXPECT_TRUE(Eof());
        DBGOBOTTOM();
        for (auto it = want.rbegin(); it != want.rend(); ++it) {
            ASSERT_EQ(RECNO(), it->second) << it->first;
            DBSKIP(-1);
        }
        EXPECT_TRUE(Bof());
    }
}

TEST_F(TableTest, BackwardWalkOverAManyPageIndexMeetsEveryEntryInReverse) {
    DBCREATE("C:\\t", kLayout);
    DBUSEAREA(false, "", "C:\\t");
    DBCREATEINDEX("C:\\t", "OBNR");
    std::mt19937 rng(11);
    // few distinct keys: equal keys are ordered by record number across pages
    for (int i = 0; i < 2000; ++i) add(std::to_string(100 + rng() % 50));
    DBCOMMIT();
    DbfFile d;
    d.open(file("t.dbf"), true);
    NtxIndex ix;
    ix.open(file("t.ntx"), d.fields(), true, false);
    std::vector<KeyEntry> forward = ix.all(), backward;
    // prev returns an empty optional before the first entry, which ends the loop.
    for (auto e = ix.last(); e; e = ix.prev(*e)) backward.push_back(*e);
    std::reverse(backward.begin(), backward.end());
    ASSERT_EQ(backward.size(), 2000u);
    ASSERT_EQ(forward.size(), backward.size());
    for (std::size_t i = 0; i < forward.size(); ++i) {
        ASSERT_EQ(backward[i].key, forward[i].key) << i;
        ASSERT_EQ(backward[i].recno, forward[i].recno) << i;
    }
}

TEST_F(TableTest, AWalkPassesIndexEntriesWhoseKeyNoLongerMatchesTheRecord) {
    DBCREATE("C:\\t", kLayout);
    DBUSEAREA(false, "", "C:\\t");
    DBCREATEINDEX("C:\\t", "OBNR");
    for (std::string k : {"A", "B", "C", "D", "E"}) add(k);
    for (long r : {1L, 3L}) {
        DBGOTO(r);
        DBDELETE();
    }
    DBCLOSEALL();
    // keys changed behind the index: the deleted records 1 and 3, and record 5
    std::string f = bytes("t.dbf");
    const std::size_t hlen = le16(f, 8), rlen = le16(f, 10);
    // Each key is overwritten in place after the deletion flag, padded to eight, with no index
    // open. The index still lists A to E as records 1 to 5.
    for (auto [r, key] : {std::pair{1, "0"}, {3, "ZZ"}, {5, "0"}}) f.replace(hlen + (r - 1) * rlen + 1, 8, rt::PADR(key, 8));
    write_bytes("t.dbf", f);
    struct Case {
        bool deleted_hidden, forward;
        std::vector<long> visits;  // the index's entries in their order
    } cases[] = {{true, true, {2, 4, 5}}, {true, false, {5, 4, 2}}, {false, true, {1, 2, 3, 4, 5}}, {false, false, {5, 4, 3, 2, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.forward ? "forward" : "backward") + (c.deleted_hidden ? ", deleted hidden" : ""));
        rt::SET(rt::SET_DELETED, c.deleted_hidden);
        DBUSEAREA(false, "", "C:\\t");
        ORDLISTADD("C:\\t");  // stands on the first visible entry
        std::vector<long> seen;
        if (c.forward) {
            // The cap of ten stops a walk that would loop, so the test fails rather than hangs.
            for (DBGOTOP(); !Eof() && seen.size() < 10; DBSKIP()) seen.push_back(RECNO());
        } else {
            for (DBGOBOTTOM(); !Bof() && seen.size() < 10; DBSKIP(-1)) seen.push_back(RECNO());
        }
        EXPECT_EQ(seen, c.visits);
        DBCLOSEALL();
    }
}

TEST_F(TableTest, ANewMemoTakesNewBlocksWhenTheOldOneLiesPastTheEndOfTheMemoFile) {
    DBCREATE("C:\\t", kLayout);
    DBUSEAREA(false, "", "C:\\t");
    add("1");
    fput("INFO", "eins");
    add("2");
    fput("INFO", "zwei");
    DBCLOSEALL();
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared" : "exclusive");
        std::string f = bytes("t.dbf");
        // Record 2's memo pointer lies one record length past the header, then after the flag and
        // OBNR, NAME, BETRAG, DATUM and ERL: 1 + 8 + 20 + 7 + 8 + 1 = 45.
        const std::size_t info = le16(f, 8) + le16(f, 10) + 1 + 8 + 20 + 7 + 8 + 1;  // record 2's memo field
        // The pointer is ten characters, right-aligned, and now names block 9999, past the end of
        // the memo file.
        f.replace(info, 10, "      9999");
        write_bytes("t.dbf", f);
        const std::string note = shared ? "neu" : std::string(1200, 'n');  // one block, three blocks
        DBUSEAREA(false, "", "C:\\t", "", shared);
        DBGOTO(2);
        // A shared open needs a record lock before a field write; exclusive opens get one as well.
        ASSERT_TRUE(RLOCK());
        fput("INFO", note);
        DBCLOSEALL();
        DBUSEAREA(false, "", "C:\\t");
        DBGOTO(2);
        EXPECT_EQ(fget("INFO").text(), note);
        DBGOTO(1);
        // Record 1's memo must be intact, so the new note was not written over an existing block.
        EXPECT_EQ(fget("INFO").text(), "eins");
        DBCLOSEALL();
    }
}

TEST_F(TableTest, AppendedAndKeyedRecordIsFoundByNextSeekAndAnotherReader) {
    DBCREATE("C:\\t", kLayout);
    DBUSEAREA(false, "", "C:\\t");
    DBCREATEINDEX("C:\\t", "OBNR");
    DBCLOSEAREA();
    // The area is opened shared, so the append and the key write run under the locking path.
    DBUSEAREA(false, "", "C:\\t", "", true);  // shared
    ORDLISTADD("C:\\t");
    DBAPPEND();
    fput("OBNR", "12345001");
    EXPECT_TRUE(DBSEEK("12345001"));
    // The test expects the unlock to have put the new key on disk, where a separate reader of
    // t.ntx finds it.
    DBUNLOCK();
    auto seen = entries_of(file("t.ntx"), file("t.dbf"));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].key, "12345001");
}

TEST_F(TableTest, SetDeletedHidesRecordsFromMovesSeeksAndExport) {
    DBCREATE("C:\\t", kLayout);
    DBUSEAREA(false, "", "C:\\t");
    DBCREATEINDEX("C:\\t", "OBNR");
    for (std::string k : {"A", "B", "C", "D"}) add(k);
    DBSEEK("A");
    DBDELETE();
    DBSEEK("C");
    DBDELETE();
    // A deleted record's memo can still be written.
    fput("INFO", "geloescht");
    rt::SET(rt::SET_DELETED, true);
    DBGOTOP();
    EXPECT_EQ(fget("OBNR").text(), "B       ");
    DBSKIP();
    EXPECT_EQ(fget("OBNR").text(), "D       ");
    // Skipping back skips the hidden C and returns to B.
    DBSKIP(-1);
    EXPECT_EQ(fget("OBNR").text(), "B       ");
    // A skip before the first visible record sets BOF and stays on that record.
    DBSKIP(-1);
    EXPECT_TRUE(Bof());
    EXPECT_EQ(fget("OBNR").text(), "B       ");
    EXPECT_FALSE(DBSEEK("C"));
    EXPECT_TRUE(DBSEEK("D"));
    // The export copies only visible records, here B and D, which the record count checks.
    DbExport("C:\\x");
    rt::SET(rt::SET_DELETED, false);
    EXPECT_TRUE(DBSEEK("C"));
    EXPECT_TRUE(DELETED());
    DBUSEAREA(true, "", "C:\\x");
    EXPECT_EQ(RECCOUNT(), 2);
}

TEST_F(TableTest, ExportCopiesInIndexOrderWithMemosAndTheIndexBuildPutsTheSetInPlace) {
    // An older x set with another layout and its own index, which the export must not touch before
    // the copy's index is built.
    DBCREATE("C:\\x", {{"ALT", 'C', 3, 0}});
    DBUSEAREA(false, "", "C:\\x");
    DBCREATEINDEX("C:\\x", "ALT");
    DBCLOSEAREA();
    const std::string old_dbf = bytes("x.dbf"), old_ntx = bytes("x.ntx");
    DBCREATE("C:\\t", kLayout);
    DBUSEAREA(false, "", "C:\\t");
    DBCREATEINDEX("C:\\t", "OBNR");
    std::string memo(700, 'm');
    for (std::string k : {"C", "A", "B"}) {
        add(k);
        // A gets a 700-byte memo, which takes more than one block; B gets an empty memo and C a
        // short one.
        fput("INFO", k == "A" ? memo : k == "B" ? std::string() : "c");
    }
    DbExport("C:\\x");
    // the old set stands untouched until the index of the copy is built
    EXPECT_EQ(bytes("x.dbf"), old_dbf);
    EXPECT_EQ(bytes("x.ntx"), old_ntx);
    // The old set had no memo field, so no x.dbt exists until the copy is in place.
    EXPECT_FALSE(std::filesystem::exists(file("x.dbt")));
    DBCLOSEALL();
    DBUSEAREA(false, "", "C:\\x");  // this run opens the copy
    ASSERT_EQ(RECCOUNT(), 3);
    // Building the copy's index puts the copy in place. No .tmp or .jnl file may be left behind,
    // and the key expression is matched without regard to case.
    DBCREATEINDEX("C:\\x", "obnr");
    DBCLOSEALL();
    for (auto& e : std::filesystem::directory_iterator(root / "c")) {
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
        EXPECT_NE(e.path().extension(), ".jnl") << e.path();
    }
    DBUSEAREA(true, "", "C:\\x");
    ORDLISTADD("C:\\x");
    std::string order;
    for (DBGOTOP(); !Eof(); DBSKIP()) order += rt::TRIM(fget("OBNR").text());
    EXPECT_EQ(order, "ABC");
    // Record numbers in the copy follow key order, so record 1 is A and carries the long memo.
    DBGOTO(1);
    EXPECT_EQ(fget("INFO").text(), memo);
    DBGOTO(2);
    EXPECT_EQ(fget("INFO").text(), "");
    DBGOTO(3);
    EXPECT_EQ(fget("INFO").text(), "c");
}

// Records of a kilobyte and long notes, so that the copy spans several of the blocks the
// export reads ahead and writes behind (a megabyte each) and their buffers go round; where
// the index stops matching late in the walk, the copy starts again in key order after
// several blocks were written.
TEST_F(TableTest, ALargeExportKeepsKeyOrderMemosAndDeletionsAcrossItsBlocks) {
    // Each record is about a kilobyte: flag, 8 + 4 × 250 characters and a ten-wide memo pointer.
    const std::vector<Field> wide = {{"OBNR", 'C', 8, 0}, {"A", 'C', 250, 0}, {"B", 'C', 250, 0},
                                     {"C", 'C', 250, 0},  {"D", 'C', 250, 0}, {"INFO", 'M', 10, 0}};
    constexpr long kRecords = 6000;
    auto key = [](long k) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%08ld", k);
        return std::string(buf);
    };
    // Every third record gets a note of about 1500 bytes; the others get an empty memo.
    auto note = [&](long k) { return k % 3 == 0 ? "Notiz " + key(k) + std::string(1500, '.') : std::string(); };
    std::vector<long> appended(kRecords);
    for (long i = 0; i < kRecords; ++i) appended[std::size_t(i)] = i + 1;
    // Records are appended in shuffled order, so file order differs from key order.
    std::shuffle(appended.begin(), appended.end(), std::mt19937(5));
    DBCREATE("C:\\t", wide);
    DBUSEAREA(false, "", "C:\\t");
    DBCREATEINDEX("C:\\t", "OBNR");
    for (long k : appended) {
        DBAPPEND();
        fput("OBNR", key(k));
        fput("D", "d" + key(k));
        fput("INFO", note(k));
        // Every fifth record by its number is deleted.
        if (k % 5 == 0) DBDELETE();
    }
    DBCLOSEALL();
    // the records' keys as the table holds them: key -> the number the record was made with
    std::map<std::string, long> held;
    // std::map orders its keys, so walking held gives the key order the copy must follow.
    for (long k = 1; k <= kRecords; ++k) held[key(k)] = k;
    constexpr long kMoved = kRecords - 3;  // late in index order, not deleted, with a note
    struct Case {
        const char* what;
        bool hide_deleted;
        std::function<void()> spoil;
    };
    // The cases run in order, and the third spoil changes the table for good; it is the last case.
    const Case cases[] = {
        {"SET DELETED ON", true, [] {}},
        {"SET DELETED OFF", false, [] {}},
        {"a late record's key changed without the index", true,
         [&] {
             DBUSEAREA(false, "", "C:\\t");
             // The record's number is its place in the append order plus one. Writing it with no
             // index open leaves the index holding the old key, while key(0) now sorts first.
             DBGOTO(long(std::find(appended.begin(), appended.end(), kMoved) - appended.begin()) + 1);
             fput("OBNR", key(0));
             DBCLOSEALL();
             held.erase(key(kMoved));
             held[key(0)] = kMoved;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        rt::SET(rt::SET_DELETED, c.hide_deleted);
        DBUSEAREA(false, "", "C:\\t");
        ORDLISTADD("C:\\t");
        DbExport("C:\\x");
        DBCLOSEALL();
        DBUSEAREA(false, "", "C:\\x");
        DBCREATEINDEX("C:\\x", "OBNR");
        DBCLOSEALL();
        // The copy is read with SET_DELETED off, so deletion flags copied with the records can be
        // checked.
        rt::SET(rt::SET_DELETED, false);
        DBUSEAREA(false, "", "C:\\x");
        long got = 0;
        std::vector<KeyEntry> want_index;
        for (const auto& [obnr, k] : held) {
            // When deleted records were hidden during the export, none of them may be in the copy.
            if (c.hide_deleted && k % 5 == 0) continue;
            DBGOTO(++got);
            ASSERT_EQ(fget("OBNR").text(), obnr) << "record " << got;
            ASSERT_EQ(rt::TRIM(fget("D").text()), "d" + key(k));
            ASSERT_EQ(fget("INFO").text(), note(k));
            ASSERT_EQ(DELETED(), k % 5 == 0);
            // Because the copy is in key order, the index entry for the n-th key points to record
            // n.
            want_index.push_back({obnr, uint32_t(got)});
        }
        EXPECT_EQ(RECCOUNT(), got);
        DBCLOSEALL();
        const auto index = entries_of(file("x.ntx"), file("x.dbf"));
        ASSERT_EQ(index.size(), want_index.size());
        for (std::size_t i = 0; i < index.size(); ++i) {
            ASSERT_EQ(index[i].key, want_index[i].key) << i;
            ASSERT_EQ(index[i].recno, want_index[i].recno) << i;
        }
    }
}

TEST_F(TableTest, ASeekFollowsDeletionsMadeAfterEarlierSeeks) {
    DBCREATE("C:\\t", kLayout);
    DBUSEAREA(false, "", "C:\\t");
    DBCREATEINDEX("C:\\t", "OBNR");
    add("A");
    add("B");
    rt::SET(rt::SET_DELETED, true);
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared" : "exclusive");
        DBCLOSEALL();
        DBUSEAREA(false, "", "C:\\t", "", shared);
        ORDLISTADD("C:\\t");
        ASSERT_TRUE(DBSEEK("A"));
        ASSERT_TRUE(RLOCK());
        DBDELETE();
        DBCOMMIT();  // past the write-back run too
        DBUNLOCK();
        EXPECT_FALSE(DBSEEK("A"));
        EXPECT_TRUE(DBSEEK("B"));
        DBGOTO(1);
        ASSERT_TRUE(RLOCK());
        DBRECALL();
        DBCOMMIT();
        DBUNLOCK();
        EXPECT_TRUE(DBSEEK("A"));
    }
}

TEST_F(TableTest, TheIndexOfAnExportsCopyHoldsTheKeysOfTheCopysRecords) {
    struct Case {
        const char* what;
        const char* key;
        std::function<void()> before_export, before_index;
    };
    const std::vector<Case> cases = {
        {"the source's key", "obnr", [] {}, [] {}},
        {"a record changed behind the source's index", "OBNR",
         [] {
             // With the index closed, record 2's key A becomes Z, so the source's index no longer
             // matches that record.
             ORDLISTCLEAR();
             DBGOTO(2);
             fput("OBNR", "Z");
             ORDLISTADD("C:\\t");
         },
         [] {}},
        {"the copy changed before its index", "OBNR", [] {},
         [] {
             DBGOTO(1);
             fput("OBNR", "Q");
         }},
        {"another key", "NAME", [] {}, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DBCREATE("C:\\t", kLayout);
        DBUSEAREA(false, "", "C:\\t");
        DBCREATEINDEX("C:\\t", "OBNR");
        // Keys C, A, B, A with names n0, n1, n2, n0, taken from the record count before each
        // append; A appears twice.
        for (std::string k : {"C", "A", "B", "A"}) add(k, "n" + std::to_string(RECCOUNT() % 3));
        c.before_export();
        DbExport("C:\\x");
        DBCLOSEALL();
        DBUSEAREA(false, "", "C:\\x");
        c.before_index();
        // Each case builds the copy's index from the copy's own fields, on OBNR or NAME.
        DBCREATEINDEX("C:\\x", c.key);
        std::vector<std::pair<std::string, uint32_t>> want;
        // The expected entries are read from the copy's records and sorted by key, then record
        // number.
        for (long r = 1; r <= RECCOUNT(); ++r) {
            DBGOTO(r);
            want.emplace_back(fget(c.key).text(), uint32_t(r));
        }
        std::sort(want.begin(), want.end());
        DBCLOSEALL();
        std::vector<std::pair<std::string, uint32_t>> got;
        for (const KeyEntry& e : entries_of(file("x.ntx"), file("x.dbf"))) got.emplace_back(e.key, e.recno);
        EXPECT_EQ(got, want);
    }
}

// An index that misses records (another program appended without it), holds another
// table's keys, or has a record out of its key's place: the export still copies every record,
// in the order of the keys the records hold, and the error log says the index did not match.
TEST_F(TableTest, TheExportCopiesEveryRecordInKeyOrderWhereTheIndexDoesNotMatchItsTable) {
    const std::string log = (os::error_log_path()).string();
    auto note = [](const std::string& key) { return "Notiz zu " + key; };
    // Keys are 10000 plus (i × step) mod 1000. With step 37 and 200 records every key differs,
    // since 37 and 1000 share no factor; for example i = 28 gives 10036. Each note is made from
    // its key, so a note shows the record moved as a whole.
    auto make_table = [&](const std::string& name, int records, int step) {
        DBCREATE("C:\\" + name, kLayout);
        DBUSEAREA(false, "", "C:\\" + name);
        DBCREATEINDEX("C:\\" + name, "OBNR");
        for (int i = 0; i < records; ++i) {
            const std::string key = std::to_string(10000 + (i * step) % 1000);
            add(key);
            fput("INFO", note(key));
        }
        DBCLOSEALL();
    };
    struct Case {
        const char* what;
        std::function<void()> spoil;
        bool matches;
    };
    const Case cases[] = {
        {"an index that matches", [] {}, true},
        {"records appended without the index",
         [&] {
             DBUSEAREA(false, "", "C:\\t");
             // Keys added without the index open. 00001 sorts first and 99999 last, so the copy
             // must place them where the index does not.
             for (const std::string key : {"10005", "00001", "99999"}) {
                 add(key);
                 fput("INFO", note(key));
             }
             DBCLOSEALL();
         },
         false},
        {"an index of another table's keys",
         [&] {
             // A three-record table u, with keys 10000 to 10002, whose index replaces t.ntx.
             make_table("u", 3, 1);
             std::filesystem::copy_file(file("u.ntx"), file("t.ntx"), std::filesystem::copy_options::overwrite_existing);
         },
         false},
        {"a record's key changed without the index",
         [&] {
             DBUSEAREA(false, "", "C:\\t");
             DBGOTO(7);
             fput("OBNR", "00000");
             fput("INFO", note("00000"));
             DBCLOSEALL();
         },
         false},
    };
    for (const Case& c : cases)
        for (bool shared : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (shared ? ", shared" : ", exclusive"));
            // The log is removed first, so each case checks only its own entries.
            std::filesystem::remove(log);
            make_table("t", 200, 37);
            c.spoil();
            DBUSEAREA(false, "", "C:\\t", "", shared);
            ORDLISTADD("C:\\t");
            const long records = RECCOUNT();
            DbExport("C:\\x");
            DBCLOSEALL();
            DBUSEAREA(false, "", "C:\\x");
            DBCREATEINDEX("C:\\x", "OBNR");
            DBCLOSEALL();
            DBUSEAREA(false, "", "C:\\x");
            ASSERT_EQ(RECCOUNT(), records);
            std::string before;
            for (DBGOTOP(); !Eof(); DBSKIP()) {  // in file order: the order of the copy
                const std::string key = rt::TRIM(fget("OBNR").text());
                // Keys must never fall in file order; the empty starting string passes the first
                // check.
                EXPECT_LE(before, key);
                EXPECT_EQ(fget("INFO").text(), note(key));
                before = key;
            }
            DBCLOSEALL();
            const std::string entries = bytes_of(log);
            // The mismatch entry must appear exactly when the index was spoiled, and it must name
            // t.ntx.
            EXPECT_EQ(entries.find("Index passt nicht zur Datei") != std::string::npos, !c.matches) << entries;
            if (!c.matches) {
                EXPECT_NE(entries.find("t.ntx"), std::string::npos) << entries;
            }
        }
}

TEST_F(TableTest, CreateRefusesBadFieldLists) {
    // Zero width, an unknown type, an empty name, a name repeated in another case, and an empty
    // list. Each must throw with a description and leave no file.
    for (auto fields : std::vector<std::vector<Field>>{
             {{"A", 'C', 0, 0}}, {{"A", 'X', 3, 0}}, {{"", 'C', 3, 0}}, {{"A", 'C', 3, 0}, {"a", 'C', 3, 0}}, {}}) {
        try {
            DBCREATE("C:\\bad", fields);
            ADD_FAILURE() << "created";
        } catch (const rt::Error& e) {
            EXPECT_FALSE(e.description().empty());
        }
        EXPECT_FALSE(std::filesystem::exists(file("bad.dbf")));
    }
    try {
        // The error must name the field that is wrong.
        DBCREATE("C:\\bad", {{"OK", 'C', 3, 0}, {"BREIT", 'C', 0, 0}});
    } catch (const rt::Error& e) {
        EXPECT_NE(e.description().find("BREIT"), std::string::npos);
    }
}

TEST_F(TableTest, IndexKeys) {
    DBCREATE("C:\\t", {{"NAME", 'C', 5, 0}, {"D", 'D', 8, 0}, {"N", 'N', 5, 1}});
    DBUSEAREA(false, "", "C:\\t");
    DBAPPEND();
    fput("NAME", "mü"_cp);
    fput("D", rt::make_date(2026, 1, 2));
    fput("N", 12.5);
    // NAME is five wide, DTOS gives eight digits, and STR(n,6,1) right-aligns 12.5 in six
    // characters, so the whole key is the string sought.
    DBCREATEINDEX("C:\\k1", "upper(name)+DTOS(d)+STR(n,6,1)");
    EXPECT_TRUE(DBSEEK("MÜ   20260102  12.5"_cp));
    DBCREATEINDEX("C:\\k2", "Name");
    // A seek on the key of a plain field may give the value unpadded.
    EXPECT_TRUE(DBSEEK("mü"_cp));
    // A function outside the accepted set, a trailing "+", an unknown field, and a character field
    // added to a numeric one. Each error must name the expression and the index file.
    for (std::string bad : {"SUBSTR(NAME,1,2)", "NAME+", "NOFIELD", "NAME+N"}) {
        try {
            DBCREATEINDEX("C:\\k3", bad);
            ADD_FAILURE() << bad;
        } catch (const rt::Error& e) {
            EXPECT_NE(e.description().find(bad), std::string::npos) << e.description();
            EXPECT_NE(e.description().find("k3.ntx"), std::string::npos) << e.description();
        }
    }
}

TEST_F(TableTest, WorkAreasAliasesAndFieldHook) {
    DBCREATE("C:\\geraete", {{"GERAET", 'C', 1, 0}, {"TITEL", 'C', 20, 0}});
    DBSELECTAREA(86);
    DBUSEAREA(false, "", "C:\\geraete");
    // A string holding a number selects that work area by number.
    DBSELECTAREA("29");
    EXPECT_EQ(SELECT(), 29);
    DBCLOSEAREA();  // nothing on an empty area
    DBUSEAREA(false, "", "C:\\geraete", "zweit", true);
    // The same table already open exclusive in area 86 makes the shared open in area 29 fail
    // through NETERR, not by throwing.
    EXPECT_TRUE(NETERR());  // exclusive in 86 refuses another open, even in this program
    DBSELECTAREA("GERAETE");
    EXPECT_EQ(SELECT(), 86);
    // With no alias given, the alias is the file name in capitals.
    EXPECT_EQ(ALIAS(), "GERAETE");
    EXPECT_EQ(SELECT("geraete"), 86);
    DBAPPEND();
    fput("GERAET", "5");
    // install hooks field access into rt::get, so a bare name finds the current area's field
    // before a variable of the same name.
    install();
    EXPECT_EQ(rt::get("geraet").text(), "5");
    rt::PUBLIC("geraet", "var");
    EXPECT_EQ(rt::get("geraet").text(), "5");  // the field comes first
    EXPECT_EQ(rt::mvar("geraet").text(), "var");
    EXPECT_EQ(fget(86, "titel").text(), std::string(20, ' '));
    // The area can be named by number, by a numeric string or by alias.
    fput("86", "TITEL", "Kessel");
    EXPECT_EQ(rt::TRIM(fget("geraete", "TITEL").text()), "Kessel");
    EXPECT_THROW(DBSELECTAREA("keinalias"), rt::Error);
    EXPECT_THROW(DBUSEAREA(false, "", "C:\\fehlt"), rt::Error);
    EXPECT_THROW(DBUSEAREA(false, "", "C:\\kein\\ordner\\x"), rt::Error);
    // Clears the public variable so it does not carry into other tests.
    rt::release_all();
}

TEST_F(TableTest, SharedAndReadOnlyOpensRefuseZapAndWrites) {
    DBCREATE("C:\\t", kLayout);
    DBUSEAREA(false, "", "C:\\t");
    add("A");
    DBCLOSEAREA();
    // With SET_EXCLUSIVE off, an open without an explicit mode is shared.
    rt::SET(rt::SET_EXCLUSIVE, false);
    DBUSEAREA(false, "", "C:\\t");  // shared by the setting
    DBSELECTAREA(2);
    DBUSEAREA(false, "", "C:\\t", "lesen", std::nullopt, true);  // read-only shares too
    ASSERT_FALSE(NETERR());
    // A read-only area can lock a record, yet field writes, appends and ZAP all throw.
    EXPECT_TRUE(RLOCK());
    EXPECT_THROW(fput("NAME", "x"), rt::Error);
    EXPECT_THROW(DBAPPEND(), rt::Error);
    EXPECT_THROW(DBZAP(), rt::Error);
    DBUNLOCK();
    DBSELECTAREA(1);
    ASSERT_TRUE(RLOCK());
    // ZAP needs an exclusive open; a record lock is not enough.
    EXPECT_THROW(DBZAP(), rt::Error);  // exclusive tables only
    EXPECT_EQ(RECCOUNT(), 1);
    EXPECT_EQ(fget("OBNR").text(), "A       ");
}

TEST_F(TableTest, FailedWriteAtTheEndOfTheRunIsNoNormalEnd) {
    DBCREATE("C:\\t", {{"OBNR", 'C', 8, 0}, {"NAME", 'C', 20, 0}});
    DBUSEAREA(false, "", "C:\\t");
    // Fills the records whose keys fit on one page, so the next key makes the index split.
    for (int i = 0; i < ntx_max_keys(8); ++i) add(std::to_string(10000 + i));
    DBCREATEINDEX("C:\\t", "OBNR");
    install();
    // the index may not grow: the next key's page split fails when the exit procedure
    // commits, and the closing that follows has nothing left to write
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // The soft limit is set to the index's current size, so the file cannot grow.
    small.rlim_cur = std::filesystem::file_size(file("t.ntx"));
    setrlimit(RLIMIT_FSIZE, &small);
    // The run's end must report exit code 1 when the final write fails.
    int code = os::run_program([] { add("99999"); });
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, SIG_DFL);
    // Undoes the earlier install so later tests run without the field hook.
    rt::set_field_access(nullptr);
    EXPECT_EQ(code, 1);
}

TEST_F(TableTest, AWorkAreaNumberOutOfRangeIsAClearError) {
    // A negative number and one past the range are both refused; 255 is accepted.
    for (double n : {-1.0, 1e12}) EXPECT_THROW(DBSELECTAREA(n), rt::Error) << n;
    DBSELECTAREA(255);
    EXPECT_EQ(SELECT(), 255);
}
