// Damaged and foreign files: every reader stops with a run-time error that names the file
// and what is wrong, and leaves the file as it was. Inputs the fuzzers found are kept in
// data/<reader>/ and run here as well.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "dbf/memo_file.h"
#include "dbf/ntx_index.h"
#include "dbf/table.h"
#include "fixture.h"
#include "runtime/error.h"

using namespace db;

namespace {
void put16(std::string& s, std::size_t at, uint16_t v) {
    s[at] = char(v & 0xFF);
    s[at + 1] = char(v >> 8);
}
void put32(std::string& s, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = char((v >> (8 * i)) & 0xFF);
}

// Opens the table with its index and reads every record, field and key. A shared index is
// read in place under its lock, an exclusive one decoded into the cache: two readers.
void read_everything(bool with_index, bool shared = false) {
    DBUSEAREA(false, "", "C:\\t", "", shared);
    if (with_index) ORDLISTADD("C:\\t");
    for (DBGOTOP(); !Eof(); DBSKIP())
        for (int i = 1; i <= FCOUNT(); ++i) FIELDGET(i);
    if (with_index) {
        DBSEEK("10");
        DBGOBOTTOM();
        DBSKIP(-1);
    }
    DBCLOSEALL();
}

class Damaged : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        DBCREATE("C:\\t", {{"OBNR", 'C', 8, 0}, {"NAME", 'C', 20, 0}, {"INFO", 'M', 10, 0}});
        DBUSEAREA(false, "", "C:\\t");
        for (int i = 0; i < 200; ++i) {
            DBAPPEND();
            fput("OBNR", std::to_string(10000 + (i * 37) % 500));
            if (i < 3) fput("INFO", "Notiz " + std::to_string(i));
        }
        DBCREATEINDEX("C:\\t", "OBNR");
        DBCLOSEALL();
    }
};

struct Case {
    const char* name;
    const char* file;
    std::function<void(std::string&)> damage;
    const char* named = nullptr;  // the file the error names, when not the damaged one
};
}  // namespace

TEST_F(Damaged, GivesAnErrorNamingTheFileAndLeavesItUnchanged) {
    const std::size_t hlen = 32 + 3 * 32 + 2, rlen = 1 + 8 + 20 + 10;
    const Case cases[] = {
        {"dbf header cut", "t.dbf", [](std::string& s) { s.resize(20); }},
        {"dbf header length beyond the file", "t.dbf", [](std::string& s) { put16(s, 8, 0xFFFF); }},
        {"dbf header length too small", "t.dbf", [](std::string& s) { put16(s, 8, 40); }},
        {"dbf record count beyond the file", "t.dbf", [](std::string& s) { put32(s, 4, 1000000); }},
        {"dbf record length wrong", "t.dbf", [](std::string& s) { put16(s, 10, 38); }},
        {"dbf field type unknown", "t.dbf", [](std::string& s) { s[32 + 11] = 'X'; }},
        {"dbf field width zero", "t.dbf", [](std::string& s) { s[32 + 16] = 0; }},
        {"dbf descriptor end missing", "t.dbf", [&](std::string& s) { s[hlen - 2] = 'A'; }},
        {"dbf version foreign", "t.dbf", [](std::string& s) { s[0] = char(0x30); }},
        {"dbf memo block beyond the dbt", "t.dbf", [&](std::string& s) { s.replace(hlen + rlen + 29, 10, "      9999"); }, "t.dbt"},
        {"dbt without header", "t.dbt", [](std::string& s) { s.resize(2); }},
        {"ntx cut", "t.ntx", [](std::string& s) { s.resize(1500); }},
        {"ntx signature", "t.ntx", [](std::string& s) { put16(s, 0, 0x4242); }},
        {"ntx root beyond the file", "t.ntx", [](std::string& s) { put32(s, 4, 0x100000); }},
        {"ntx root not on a page", "t.ntx", [](std::string& s) { put32(s, 4, 1000); }},
        {"ntx key size zero", "t.ntx", [](std::string& s) { put16(s, 14, 0); }},
        {"ntx key size against item size", "t.ntx", [](std::string& s) { put16(s, 14, 9); }},
        {"ntx max keys too large", "t.ntx", [](std::string& s) { put16(s, 18, 500); }},
        {"ntx key unknown", "t.ntx", [](std::string& s) { s.replace(22, 17, "SUBSTR(OBNR,1,2)"); }},
        {"ntx key width", "t.ntx", [](std::string& s) { s.replace(22, 5, std::string("NAME\0", 5)); }},
        {"ntx too many keys in the root", "t.ntx", [](std::string& s) { put16(s, le32(s, 4), 200); }},
        {"ntx item outside the page", "t.ntx", [](std::string& s) { put16(s, le32(s, 4) + 2, 1020); }},
        {"ntx page points to itself", "t.ntx",
         [](std::string& s) {
             uint32_t root = le32(s, 4);
             put32(s, root + le16(s, root + 2), root);
         }},
        {"ntx pages form a cycle", "t.ntx",
         [](std::string& s) {
             uint32_t root = le32(s, 4);
             uint32_t leaf = le32(s, root + le16(s, root + 2));
             for (int j = 0; j <= le16(s, leaf); ++j) put32(s, leaf + le16(s, leaf + 2 + 2 * j), root);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* f : {"t.dbf", "t.dbt", "t.ntx"}) std::filesystem::copy_file(file(f), file(std::string(f) + ".good"), std::filesystem::copy_options::overwrite_existing);
        std::string data = bytes(c.file);
        c.damage(data);
        write_bytes(c.file, data);
        for (bool shared : {false, true}) {
            SCOPED_TRACE(shared ? "shared" : "exclusive");
            try {
                read_everything(true, shared);
                ADD_FAILURE() << "no error";
            } catch (const rt::Error& e) {
                const char* named = c.named ? c.named : c.file;
                EXPECT_NE(e.description().find(named), std::string::npos) << e.description();
                EXPECT_NE(e.filename().find(named), std::string::npos) << e.filename();
            }
            DBCLOSEALL();
        }
        EXPECT_EQ(bytes(c.file), data);
        for (const char* f : {"t.dbf", "t.dbt", "t.ntx"}) std::filesystem::rename(file(std::string(f) + ".good"), file(f));
    }
    read_everything(true);  // the good set still reads
    read_everything(true, true);
}

TEST_F(Damaged, ATableShortenedWhileOpenExclusiveGivesAnErrorNotASignal) {
    const std::string good = bytes("t.dbf");
    struct Case {
        const char* name;
        std::function<void()> read_on;
    } cases[] = {
        {"a record", [] { DBGOTO(150); FIELDGET(2); }},
        {"a walk in index order", [] { for (DBGOTOP(); !Eof(); DBSKIP()) FIELDGET(2); }},
        {"the export", [] { DbExport("C:\\x"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes("t.dbf", good);
        DBUSEAREA(false, "", "C:\\t");  // exclusive
        ORDLISTADD("C:\\t");
        FIELDGET(2);
        // someone who ignores the lock shortens the file (cp over it, a pulled stick)
        ASSERT_EQ(::truncate(file("t.dbf").c_str(), 200), 0);
        try {
            c.read_on();
            ADD_FAILURE() << "no error";
        } catch (const rt::Error& e) {
            EXPECT_NE(e.description().find("t.dbf"), std::string::npos) << e.description();
        }
        DBCLOSEALL();
    }
}

// A shared index is searched in place in its mapping, other walks copy its pages: a file
// cut short by someone who ignores the lock is the damage error either way.
TEST_F(Damaged, AnIndexShortenedWhileOpenSharedGivesAnErrorNotASignal) {
    const std::string good = bytes("t.ntx");
    // cut at a memory page's start: the mapping then has no page for the root at all (the
    // rest of a memory page that the file ends in reads as zeros)
    const long cut = long(le32(good, 4)) / ::sysconf(_SC_PAGESIZE) * ::sysconf(_SC_PAGESIZE);
    ASSERT_GE(cut, 2 * 1024) << "the cut must leave the header";
    struct Case {
        const char* name;
        std::function<void()> read_on;
    } cases[] = {
        {"a seek", [] { DBSEEK("10037"); }},
        {"a skip", [] { DBSKIP(); }},
        {"the last key", [] { DBGOBOTTOM(); }},
        {"the export", [] { DbExport("C:\\x"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes("t.ntx", good);
        DBUSEAREA(false, "", "C:\\t", "", true);
        ORDLISTADD("C:\\t");
        ASSERT_TRUE(DBSEEK("10037"));
        ASSERT_EQ(::truncate(file("t.ntx").c_str(), cut), 0);  // the root page is gone
        try {
            c.read_on();
            ADD_FAILURE() << "no error";
        } catch (const rt::Error& e) {
            EXPECT_NE(e.description().find("t.ntx"), std::string::npos) << e.description();
        }
        DBCLOSEALL();
    }
}

// The inputs kept in data/<reader>/ (small damaged files of the kinds the fuzzers in fuzz/
// look for) go through their reader as its fuzzer drives it, from memory, and as a file of
// the table. Each reads to its end or stops with a run-time error naming the file; a crash,
// a hang or another exception fails here, under the input's name.
TEST_F(Damaged, FuzzerFindingsStayHarmless) {
    const std::filesystem::path data = QOR_DBF_TEST_DATA;
    for (const char* f : {"t.dbf", "t.dbt", "t.ntx"}) std::filesystem::copy_file(file(f), file(std::string(f) + ".good"));
    for (const std::string reader : {"dbf", "dbt", "ntx"}) {
        std::vector<std::filesystem::path> inputs;
        for (const auto& e : std::filesystem::directory_iterator(data / reader)) inputs.push_back(e.path());
        ASSERT_FALSE(inputs.empty()) << data / reader;
        std::sort(inputs.begin(), inputs.end());
        for (const std::filesystem::path& path : inputs) {
            SCOPED_TRACE(reader + "/" + path.filename().string());
            std::ifstream in(path, std::ios::binary);
            const std::string input((std::istreambuf_iterator<char>(in)), {});
            for (const char* f : {"t.dbf", "t.dbt", "t.ntx"})
                std::filesystem::copy_file(file(std::string(f) + ".good"), file(f),
                                           std::filesystem::copy_options::overwrite_existing);
            auto harmless = [&](const char* named, const std::function<void()>& read) {
                try {
                    read();
                } catch (const rt::Error& e) {
                    EXPECT_NE(e.filename().find(named), std::string::npos) << e.description();
                }
                DBCLOSEALL();
            };
            if (reader == "dbf") {
                write_bytes("t.dbf", input);
                harmless("t.dbf", [] { read_everything(false); });
            } else if (reader == "dbt") {
                // as the fuzzer: four bytes pick a block, the rest is the memo file
                const std::string memo = input.size() > 4 ? input.substr(4) : "";
                uint32_t block = input.size() >= 4 ? le32(input, 0) % 64 : 0;
                harmless("t.dbt", [&] {
                    MemoFile m;
                    m.attach(Image(memo), file("t.dbt"));
                    m.read(block);
                });
                write_bytes("t.dbt", memo);
                harmless("t.dbt", [] { read_everything(false); });
            } else {
                harmless("t.ntx", [&] {
                    DbfFile d;
                    d.open(file("t.dbf"), true);
                    NtxIndex ix;
                    ix.open(Image(input), file("t.ntx"), d.fields());
                    ix.all();
                    int steps = 0;
                    for (auto e = ix.last(); e && steps < 1000; e = ix.prev(*e)) ++steps;
                    ix.seek("1");
                });
                write_bytes("t.ntx", input);
                for (bool shared : {false, true}) harmless("t.ntx", [&] { read_everything(true, shared); });
            }
        }
    }
}

TEST_F(Damaged, ErrorsNameTheFileInTheSystemsCodePage) {
    // the Linux name is UTF-8; the error box and the log take the system's texts
    std::filesystem::create_directories(root / "c" / "Büro");
    std::string data = bytes("t.dbf");
    data[0] = char(0x30);
    std::ofstream(root / "c" / "Büro" / "t.dbf", std::ios::binary) << data;
    for (const char* name : {"C:\\BÜRO\\t", "C:\\BÜRO\\fehlt"}) {
        try {
            DBUSEAREA(false, "", rt::from_utf8(name));
            ADD_FAILURE() << name;
        } catch (const rt::Error& e) {
            // the description says where the name points; the file name is the name as written
            EXPECT_NE(e.description().find("/Büro/"_cp), std::string::npos) << rt::to_utf8(e.description());
            EXPECT_NE(e.description().find(rt::from_utf8(name)), std::string::npos) << rt::to_utf8(e.description());
            EXPECT_EQ(e.filename().rfind(rt::from_utf8(name), 0), 0u) << rt::to_utf8(e.filename());
        }
    }
}
