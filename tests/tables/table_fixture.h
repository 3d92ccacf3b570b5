// A data root in a temporary folder with drive C, the table engine installed, and the
// global setting kdartlaenge at its start value; plus readers for structure tables and for
// the header of a .dbf file that do not go through the code under test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/process_state.h"
#include "support/temp_dir.h"

struct FieldRow {
    std::string name;  // as stored, trailing blanks trimmed
    std::string type;
    int len = 0;
    int dec = 0;
    bool operator==(const FieldRow&) const = default;
};
std::ostream& operator<<(std::ostream& os, const FieldRow& r);

// What the file's header says: record length and the fields in order with their offsets.
struct DbfHeader {
    int record_length = 0;
    int header_length = 0;
    long records = 0;
    struct Field {
        std::string name;
        char type = 0;
        int len = 0;
        int dec = 0;
        int offset = 0;  // from the start of the record (the deletion flag is offset 0)
    };
    std::vector<Field> fields;
};
DbfHeader read_dbf_header(const std::filesystem::path& file);

class StructureTableTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Creates and opens (exclusively, in a fresh area) an empty structure table C:\<name>.
    void open_structure(const std::string& name = "stru");
    // The records of the selected structure table, in order.
    std::vector<FieldRow> rows();

    test::TempDir temp_{"qor-tables"};
    std::filesystem::path root_ = temp_.path();  // the data root; drive C is root_/c
    test::ProcessState state_;
};
