// The bytes on disk, checked against the file formats, and our files read by another
// reader (python3-dbfread).
#include <cstdio>
#include <map>
#include <set>

#include "dbf/ntx_index.h"
#include "dbf/ntx_page.h"
#include "fixture.h"
#include "runtime/dates.h"
#include "runtime/text.h"

using namespace db;

namespace {
// An independent walk of an NTX file's raw bytes: keys in order, and the depth of every leaf.
void walk(const std::string& f, uint32_t page, int depth, int ks, int max_keys, std::vector<std::string>& keys,
          std::set<int>& leaf_depths) {
    // Checks that every page pointer lands at the start of a 1024-byte page inside the file. The
    // walk goes depth-first, visiting each child subtree before the key of its slot, so the keys
    // come out in index order.
    ASSERT_EQ(page % 1024, 0u);
    ASSERT_LT(page, f.size());
    // A page with n keys has n+1 offset slots. The last slot carries only a child pointer, which
    // is why the loop below runs to n but pushes a key only while j < n.
    uint16_t n = le16(f, page);
    ASSERT_LE(n, max_keys);
    for (int j = 0; j <= n; ++j) {
        uint16_t off = le16(f, page + 2 + 2 * j);
        uint32_t child = le32(f, page + off);
        // A zero child pointer marks a leaf. A balanced tree puts every leaf depth into the set as
        // the same single value.
        if (child) walk(f, child, depth + 1, ks, max_keys, keys, leaf_depths);
        else leaf_depths.insert(depth);
        if (j < n) keys.push_back(f.substr(page + off + 8, std::size_t(ks)));
    }
}
}  // namespace

TEST_F(TableTest, DataAndMemoBytesFollowTheFormat) {
    DBCREATE("C:\\t", kLayout);
    DBUSEAREA(false, "", "C:\\t");
    DBAPPEND();
    fput("OBNR", "12345001");
    fput("NAME", "Kessel");
    fput("BETRAG", 12.5);
    fput("DATUM", rt::make_date(2026, 3, 4));
    fput("ERL", true);
    fput("INFO", "Notiz");
    DBAPPEND();
    DBDELETE();
    DBCOMMIT();
    std::string b = bytes("t.dbf");
    EXPECT_EQ(uint8_t(b[0]), 0x83);
    // Header: 32 bytes, plus 32 per field descriptor for the 6 fields, plus the 0x0D and 0x00
    // checked below, giving 258. Record: 1 deletion flag plus the widths 8+20+7+8+1+10, giving 55.
    const std::size_t hlen = 32 + 32 * 6 + 2, rlen = 1 + 8 + 20 + 7 + 8 + 1 + 10;
    EXPECT_EQ(le32(b, 4), 2u);
    EXPECT_EQ(le16(b, 8), hlen);
    EXPECT_EQ(le16(b, 10), rlen);
    EXPECT_EQ(b.substr(12, 20), std::string(20, '\0'));
    // BETRAG is the third descriptor, at 32 + 2*32 = 96. Its name is NUL-padded to 11 bytes, its
    // type sits at +11, its width at +16 and its decimals at +17.
    EXPECT_EQ(b.substr(32 + 64, 11), std::string("BETRAG\0\0\0\0\0", 11));
    EXPECT_EQ(b[32 + 64 + 11], 'N');
    EXPECT_EQ(b[32 + 64 + 16], 7);
    EXPECT_EQ(b[32 + 64 + 17], 2);
    EXPECT_EQ(b[hlen - 2], 0x0D);
    EXPECT_EQ(b[hlen - 1], 0x00);
    // 12.5 in a width of 7 with 2 decimals is right-aligned as "  12.50". The date is stored as
    // YYYYMMDD. The memo reference is block 1, right-aligned in 10.
    EXPECT_EQ(b.substr(hlen, rlen), " 12345001" + rt::PADR("Kessel", 20) + "  12.50" "20260304" "T" "         1");
    EXPECT_EQ(b[hlen + rlen], '*');
    EXPECT_EQ(b.substr(hlen + rlen + 1, rlen - 1), std::string(rlen - 1, ' '));
    // The two records are followed by a single 0x1A end mark.
    EXPECT_EQ(b.size(), hlen + 2 * rlen + 1);
    EXPECT_EQ(b.back(), 0x1A);
    std::string m = bytes("t.dbt");
    // The next free block is 2, because the only memo was written at block 1, byte 512, and is
    // closed by two 0x1A bytes.
    EXPECT_EQ(le32(m, 0), 2u);
    EXPECT_EQ(m.substr(512, 7), "Notiz\x1A\x1A");
}

TEST_F(TableTest, NtxBytesFollowTheFormat) {
    DBCREATE("C:\\t", {{"OBNR", 'C', 8, 0}, {"K", 'C', 1, 0}});
    DBUSEAREA(false, "", "C:\\t");
    std::vector<std::string> want;
    for (int i = 0; i < 500; ++i) {
        DBAPPEND();
        // 7919 mod 1000 is 919, which shares no factor with 1000, so the 500 keys are distinct and
        // arrive out of order.
        std::string k = std::to_string(90000 - (i * 7919) % 1000);
        fput("OBNR", k);
        fput("K", std::string(1, char('a' + i % 26)));
        want.push_back(rt::PADR(k, 8));
    }
    DBCREATEINDEX("C:\\t", "obnr");
    DBCREATEINDEX("C:\\k", "K");
    // keep the first index up to date through appends after the build
    ORDLISTCLEAR();
    ORDLISTADD("C:\\t");
    std::string before = bytes("t.ntx");
    for (int i = 0; i < 300; ++i) {
        DBAPPEND();
        std::string k = std::to_string(20000 + (i * 31) % 977);
        fput("OBNR", k);
        want.push_back(rt::PADR(k, 8));
    }
    DBCOMMIT();
    std::string f = bytes("t.ntx");
    // Header layout: signature at 0, version counter at 2, root page at 4, item size at 12, key
    // size at 14, maximum keys at 18, and half of them at 20.
    EXPECT_EQ(le16(f, 0), 6);
    EXPECT_GT(le16(f, 2), le16(before, 2));  // version counter raised by the change
    EXPECT_EQ(le32(f, 8), 0u);
    EXPECT_EQ(le16(f, 12), 16);
    EXPECT_EQ(le16(f, 14), 8);
    EXPECT_EQ(le16(f, 16), 0);
    EXPECT_EQ(le16(f, 18), 54);
    EXPECT_EQ(le16(f, 20), 27);
    EXPECT_EQ(f.substr(22, 5), std::string("obnr\0", 5));
    // The key expression is NUL-padded to 256 bytes, and a zero byte follows it.
    EXPECT_EQ(f.substr(22 + 4, 256 - 4), std::string(252, '\0'));
    EXPECT_EQ(f[22 + 256], 0);
    EXPECT_EQ(f.size() % 1024, 0u);
    std::vector<std::string> keys;
    std::set<int> depths;
    walk(f, le32(f, 4), 0, 8, 54, keys, depths);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(keys, want);
    EXPECT_EQ(depths.size(), 1u);  // every leaf at the same depth
    std::string k = bytes("k.ntx");
    EXPECT_EQ(le16(k, 14), 1);
    EXPECT_EQ(le16(k, 18), 90);
    EXPECT_EQ(le16(k, 20), 45);
    // The header values for both key sizes match what ntx_max_keys computes.
    EXPECT_EQ(ntx_max_keys(8), 54);
    EXPECT_EQ(ntx_max_keys(1), 90);
}

TEST_F(TableTest, DbfreadReadsOurTablesFieldByField) {
    // The test is skipped rather than failed when the python3 module is not installed.
    if (std::system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") != 0) GTEST_SKIP() << "python3-dbfread fehlt";
    DBCREATE("C:\\t", kLayout);
    DBUSEAREA(false, "", "C:\\t");
    struct Row {
        std::string obnr, name;
        double betrag;
        rt::Date datum;
        bool erl;
        std::string info;
    };
    // The rows cover an all-empty record, cp850 umlauts, a memo spanning several 512-byte blocks
    // with a CRLF inside it, and a leap day.
    std::vector<Row> rows = {
        {"12345001", "Müller & Söhne"_cp, 1234.56, rt::make_date(2026, 12, 14), true, "kurz"},
        {"", "", 0, rt::Date{}, false, ""},
        {"X", "Straße"_cp, -3.5, rt::make_date(1999, 1, 31), false, std::string(1300, 'z') + "\r\nEnde"},
        {"Y", "Ä", 9999.99, rt::make_date(2000, 2, 29), true, "neu"},
    };
    for (const auto& r : rows) {
        DBAPPEND();
        fput("OBNR", r.obnr);
        fput("NAME", r.name);
        fput("BETRAG", r.betrag);
        fput("DATUM", r.datum);
        fput("ERL", r.erl);
        fput("INFO", r.info);
    }
    DBGOTO(4);
    // The 2000-byte text no longer fits the blocks of "neu", so it must be written elsewhere and
    // the reference updated.
    fput("INFO", std::string(2000, 'g'));  // grown memo moves
    rows[3].info = std::string(2000, 'g');
    DBCLOSEALL();
    // Each value is printed as record index, field name, and the UTF-8 bytes in hex, so blanks and
    // line breaks inside a value stay within one whitespace-separated line. None prints as empty,
    // dates as YYYYMMDD, and booleans as T or F.
    std::string script = "/usr/bin/python3 -c \"import dbfread,sys\n"
                         "for i,r in enumerate(dbfread.DBF(sys.argv[1], encoding='cp850', char_decode_errors='strict')):\n"
                         "  for k,v in r.items():\n"
                         "    s = '' if v is None else (v.strftime('%Y%m%d') if hasattr(v,'strftime') else ('T' if v is True else 'F' if v is False else str(v)))\n"
                         "    print(i, k, s.encode('utf-8').hex())\n\" ";
    FILE* p = popen((script + file("t.dbf").string()).c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::map<std::pair<int, std::string>, std::string> got;
    char line[70000];
    while (fgets(line, sizeof line, p)) {
        int i;
        char name[32], hex[65536];
        hex[0] = 0;
        // An empty value leaves no hex token. sscanf then returns 2 and hex stays empty because of
        // the reset above.
        if (sscanf(line, "%d %31s %65535s", &i, name, hex) < 2) continue;
        std::string v;
        for (std::size_t j = 0; hex[j] && hex[j + 1]; j += 2) v += char(std::stoi(std::string(hex + j, 2), nullptr, 16));
        // The text is converted back to the code page so it compares with the _cp literals of the
        // rows.
        got[{i, name}] = rt::from_utf8(v);
    }
    ASSERT_EQ(pclose(p), 0);
    auto at = [&](int n, const char* name) { return got[std::make_pair(n, std::string(name))]; };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        int n = int(i);
        EXPECT_EQ(at(n, "OBNR"), rt::TRIM(r.obnr)) << i;
        EXPECT_EQ(at(n, "NAME"), rt::TRIM(r.name)) << i;
        // An empty numeric field reads back as None, which counts as 0 here.
        EXPECT_NEAR(at(n, "BETRAG").empty() ? 0 : std::stod(at(n, "BETRAG")), r.betrag, 1e-9) << i;
        EXPECT_EQ(at(n, "DATUM"), r.datum.empty() ? "" : rt::DTOS(r.datum)) << i;
        EXPECT_EQ(at(n, "ERL"), r.erl ? "T" : "F") << i;
        EXPECT_EQ(at(n, "INFO"), r.info) << i;
    }
}

// Other engines place a page's items anywhere and point to them through the offset table.
TEST_F(TableTest, NtxPagesWithItemsOutOfPlaceReadAndUpdate) {
    // exclusive: the pages decoded into the cache; shared: read in place under the lock
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared" : "exclusive");
        DBCREATE("C:\\t", {{"OBNR", 'C', 8, 0}});
        DBUSEAREA(false, "", "C:\\t");
        for (int i = 0; i < 300; ++i) {
            DBAPPEND();
            fput("OBNR", std::to_string(50000 + (i * 7919) % 300));
        }
        DBCREATEINDEX("C:\\t", "OBNR");
        DBCLOSEALL();
        std::string f = bytes("t.ntx");
        // 16 is the item size and 55 the slot count (54 keys plus one). The items start after the
        // 2-byte count and the 110 bytes of offsets.
        const int item = 16, slots = 55;
        // The loop starts at 1024 to skip the header page. It treats every later page as holding
        // 55 slots.
        for (std::size_t page = 1024; page < f.size(); page += 1024) {
            // move the items to the slots in reverse order and point the offsets there
            std::string p = f.substr(page, 1024);
            const std::size_t base = 2 + slots * 2;
            std::string moved = p;
            for (int j = 0; j < slots; ++j) {
                // Slot j moves to 112 + (54-j)*16. For example, j=0 goes to 976 and ends at 992,
                // still inside the page.
                std::size_t to = base + std::size_t(slots - 1 - j) * item;
                // Items are copied from the untouched copy p, so a move never reads an item
                // already overwritten.
                moved.replace(to, item, p.substr(le16(p, 2 + 2 * j), item));
                moved[2 + 2 * j] = char(to & 0xFF);
                moved[3 + 2 * j] = char(to >> 8);
            }
            f.replace(page, 1024, moved);
        }
        write_bytes("t.ntx", f);
        DBUSEAREA(false, "", "C:\\t", "", shared);
        ORDLISTADD("C:\\t");
        std::string last;
        long n = 0;
        for (DBGOTOP(); !Eof(); DBSKIP(), ++n) {
            std::string k = fget("OBNR").text();
            EXPECT_LE(last, k);
            last = k;
        }
        EXPECT_EQ(n, 300);
        EXPECT_TRUE(DBSEEK("50123"));
        // Appending and then changing a key forces updates to the pages with moved items. In
        // shared mode the record must be locked before the field write.
        DBAPPEND();
        fput("OBNR", "50000");
        DBGOTO(5);
        if (shared) {
            ASSERT_TRUE(RLOCK());
        }
        fput("OBNR", "49999");
        DBCOMMIT();
        // 49999 is now the smallest key, so record 5 comes first, followed by one of the 50000
        // keys.
        DBGOTOP();
        EXPECT_EQ(RECNO(), 5);
        DBSKIP();
        EXPECT_EQ(fget("OBNR").text(), "50000   ");
        DBCLOSEALL();
    }
}

TEST_F(TableTest, MemoBlockNumbersWithLeadingZerosAreRead) {
    DBCREATE("C:\\t", kLayout);
    DBUSEAREA(false, "", "C:\\t");
    DBAPPEND();
    fput("INFO", "Öltank geprüft"_cp);
    DBCLOSEAREA();
    std::string f = bytes("t.dbf");
    // INFO starts 45 bytes into the record: the flag plus the widths of OBNR, NAME, BETRAG, DATUM
    // and ERL.
    const std::size_t info = le16(f, 8) + 1 + 8 + 20 + 7 + 8 + 1;
    ASSERT_EQ(f.substr(info, 10), "         1");
    // The same block number padded with zeros instead of blanks must still read block 1.
    f.replace(info, 10, "0000000001");
    write_bytes("t.dbf", f);
    DBUSEAREA(false, "", "C:\\t");
    EXPECT_EQ(fget("INFO").text(), "Öltank geprüft"_cp);
    DBCLOSEAREA();
}
