/*
 * Reads a DBF table file raw and lists its problems as German messages: a record count larger than
 * the file holds, bad deletion flags, NUL bytes in fields, and memo references outside the .dbt
 * file. Given an index, it also opens the table in work area 201 through the engine and checks
 * that the index matches and reaches as many undeleted records as the raw file has. An empty
 * result means nothing was found.
 */
#include "table_check.h"

#include <cstdint>
#include <fstream>
#include <iterator>

#include "dbf/xbase.h"
#include "os/drives.h"

namespace test {

namespace {
namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

unsigned le(const std::string& s, std::size_t at, int bytes) {
    unsigned v = 0;
    // Little-endian: bytes are read from the highest down, e.g. 0x10 then 0x02 give 0x0210 = 528.
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
    return v;
}

struct FieldAt {
    std::string name;
    char type;
    std::size_t offset, len;
};
}  // namespace

std::vector<std::string> table_problems(const std::string& dos_dbf, const std::string& index) {
    std::vector<std::string> out;
    const fs::path dbf = os::resolve(dos_dbf);
    const std::string t = slurp(dbf);
    if (t.size() < 32) return {dbf.string() + ": kürzer als der Kopf"};
    // Record count is 4 bytes at offset 4, header length 2 bytes at 8, record length 2 bytes at
    // 10.
    const std::size_t count = le(t, 4, 4), header = le(t, 8, 2), reclen = le(t, 10, 2);
    if (header + count * reclen > t.size())
        out.push_back(dbf.string() + ": " + std::to_string(count) + " Sätze im Kopf, die Datei ist kürzer");
    std::vector<FieldAt> fields;
    // Field descriptors are 32 bytes each, from offset 32 up to a '\r' or the header's end; offset
    // starts at 1 because byte 0 of each record is the deletion flag.
    for (std::size_t at = 32, offset = 1; at + 32 <= header && t[at] != '\r'; at += 32) {
        std::size_t len = static_cast<unsigned char>(t[at + 16]);
        std::string name = t.substr(at, 11);
        name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
        fields.push_back({name, t[at + 11], offset, len});
        offset += len;
    }
    fs::path dbt = dbf;
    dbt.replace_extension(".dbt");
    // Memo size is counted in 512-byte blocks; with no .dbt file it is 0, so every non-blank memo
    // reference is reported.
    const std::uintmax_t memo_blocks = fs::exists(dbt) ? fs::file_size(dbt) / 512 : 0;
    long live = 0;
    // Stops at the last complete record, even when the header claims more.
    for (std::size_t r = 0; r < count && header + (r + 1) * reclen <= t.size(); ++r) {
        const std::string rec = t.substr(header + r * reclen, reclen);
        const std::string where = dbf.filename().string() + " Satz " + std::to_string(r + 1);
        // Only a blank or '*' is a valid flag; every record not marked '*' counts as live,
        // including one with a bad flag.
        if (rec[0] != ' ' && rec[0] != '*') out.push_back(where + ": Löschkennzeichen " + std::to_string(int(rec[0])));
        if (rec[0] != '*') ++live;
        for (const FieldAt& f : fields) {
            const std::string v = rec.substr(f.offset, f.len);
            if (v.find('\0') != std::string::npos) out.push_back(where + ": NUL im Feld " + f.name);
            if (f.type != 'M' || v.find_first_not_of(' ') == std::string::npos) continue;
            std::size_t digits = v.find_first_not_of(' ');
            const std::string n = v.substr(digits);
            // After leading blanks, a memo reference must be all digits, non-zero and below the
            // block count; with a 1024-byte .dbt (2 blocks) "1" passes and "2" is reported.
            if (n.find_first_not_of("0123456789") != std::string::npos || std::stoull(n) == 0 ||
                std::stoull(n) >= memo_blocks)
                out.push_back(where + ": Memoverweis '" + v + "'");
        }
    }
    if (!index.empty()) {
        // The current area is remembered, area 201 is used for the check, and the old area is
        // selected again afterwards.
        const int before = db::SELECT();
        db::DBSELECTAREA(201);
        db::DBUSEAREA(false, "", dos_dbf, "pruefen", false, true);
        db::ORDLISTADD(index);
        if (!db::DbIndexMatches()) out.push_back(index + ": Index passt nicht zur Tabelle");
        long walked = 0;
        // Counts the undeleted records the index reaches, to compare with the live count from the
        // raw file.
        for (db::DBGOTOP(); !db::Eof(); db::DBSKIP())
            if (!db::DELETED()) ++walked;
        if (walked != live)
            out.push_back(index + ": " + std::to_string(walked) + " von " + std::to_string(live) +
                          " Sätzen im Index");
        db::DBCLOSEAREA();
        db::DBSELECTAREA(before);
    }
    return out;
}

}  // namespace test
