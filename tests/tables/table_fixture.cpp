/*
 * Test helpers for structure tables: SetUp gives drive C inside the temporary root and installs
 * the table engine, open_structure creates and opens a table there, and rows reads the selected
 * table's records. read_dbf_header parses a .dbf file's bytes directly, so its result can be
 * checked against rows.
 */
#include "table_fixture.h"

#include <fstream>
#include <ostream>

#include "dbf/xbase.h"
#include "os/drives.h"
#include "runtime/settings.h"
#include "runtime/text.h"
#include "runtime/variables.h"
#include "tables/structure_table.h"

namespace fs = std::filesystem;

std::ostream& operator<<(std::ostream& os, const FieldRow& r) {
    return os << r.name << ' ' << r.type << r.len << '.' << r.dec;
}

DbfHeader read_dbf_header(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u8 = [&](std::size_t i) { return static_cast<unsigned char>(bytes.at(i)); };
    DbfHeader h;
    // The record count is little-endian in bytes 4 to 7; the top byte is widened to long before
    // the 24-bit shift.
    h.records = u8(4) | u8(5) << 8 | u8(6) << 16 | static_cast<long>(u8(7)) << 24;
    h.header_length = u8(8) | u8(9) << 8;
    h.record_length = u8(10) | u8(11) << 8;
    // Offsets start at 1 because byte 0 of each record is the deletion flag; fields of lengths 10
    // and 8 get offsets 1 and 11.
    int offset = 1;
    // Field descriptors are 32 bytes each from byte 32, ending at the carriage return or when no
    // full descriptor is left.
    for (std::size_t d = 32; d + 32 <= bytes.size() && bytes[d] != '\r'; d += 32) {
        DbfHeader::Field f;
        f.name = std::string(bytes.c_str() + d);  // NUL-terminated within its 11 bytes
        f.type = bytes[d + 11];
        f.len = u8(d + 16);
        f.dec = u8(d + 17);
        f.offset = offset;
        offset += f.len;
        h.fields.push_back(f);
    }
    return h;
}

void StructureTableTest::SetUp() {
    fs::create_directory(root_ / "c");
    os::init_drives(root_);
    db::install();
    rt::PUBLIC("kdartlaenge", 40);
}

void StructureTableTest::open_structure(const std::string& name) {
    tables::create_structure_table("C:\\" + name);
    db::DBUSEAREA(true, "", "C:\\" + name, "", false);
    ASSERT_FALSE(db::NETERR());
}

std::vector<FieldRow> StructureTableTest::rows() {
    std::vector<FieldRow> out;
    // Starts from the top record whatever the current position is.
    for (db::DBGOTOP(); !db::Eof(); db::DBSKIP()) {
        out.push_back({rt::TRIM(db::fget("FIELD_NAME").text()), rt::TRIM(db::fget("FIELD_TYPE").text()),
                       static_cast<int>(db::fget("FIELD_LEN").num()),
                       static_cast<int>(db::fget("FIELD_DEC").num())});
    }
    return out;
}
