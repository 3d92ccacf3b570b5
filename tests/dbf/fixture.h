// A data root in a fresh temporary folder with drive C, and small helpers for the tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dbf/work_areas.h"
#include "dbf/xbase.h"
#include "os/drives.h"
#include "runtime/settings.h"
#include "runtime/variables.h"
#include "support/other_program.h"
#include "support/process_state.h"
#include "support/temp_dir.h"

using test::run_in_child;

class TableTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(root / "c");
        os::init_drives(root);
        rt::SET(rt::SET_EXCLUSIVE, true);
    }
    std::filesystem::path file(const std::string& name) const { return root / "c" / name; }
    std::string bytes(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void write_bytes(const std::string& name, const std::string& data) const {
        std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
        out << data;
    }
    test::TempDir temp{"qor-dbf"};
    std::filesystem::path root = temp.path();
    test::ProcessState state;
};

// The table C:\t with its memo file, its index on OBNR and the keys A, B and C, closed again.
inline void make_abc_table() {
    db::DBCREATE("C:\\t", {{"OBNR", 'C', 8, 0}, {"INFO", 'M', 10, 0}});
    db::DBUSEAREA(false, "", "C:\\t");
    db::DBCREATEINDEX("C:\\t", "OBNR");
    for (const char* k : {"A", "B", "C"}) {
        db::DBAPPEND();
        db::fput("OBNR", k);
    }
    db::DBCLOSEALL();
}

// Opens C:\t shared with its index. In a child process the parent's open tables share their
// open files with the child: the child leaves them alone and works in an area of its own.
inline void open_abc_shared(bool child = true) {
    if (child) db::DBSELECTAREA(200);
    db::DBUSEAREA(false, "", "C:\\t", child ? "ANDERS" : "", true);
    if (db::NETERR()) throw 1;
    db::ORDLISTADD("C:\\t");
}

// A table layout with a field of every type, for the table tests.
inline const std::vector<db::Field> kLayout = {
    {"OBNR", 'C', 8, 0}, {"NAME", 'C', 20, 0}, {"BETRAG", 'N', 7, 2}, {"DATUM", 'D', 8, 0},
    {"ERL", 'L', 1, 0},  {"INFO", 'M', 10, 0},
};

inline uint32_t le32(const std::string& s, std::size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}
inline uint16_t le16(const std::string& s, std::size_t at) {
    return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8);
}
