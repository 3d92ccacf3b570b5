// The 25 layouts: what each writes to a structure table and what a table created from it
// looks like on disk.
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "dbf/xbase.h"
#include "os/drives.h"
#include "runtime/text.h"
#include "runtime/variables.h"
#include "table_fixture.h"
#include "tables/capture_layouts.h"
#include "tables/company_layouts.h"
#include "tables/satz.h"
#include "tables/service_layouts.h"
#include "tables/structure_table.h"

namespace fs = std::filesystem;

namespace {

struct LayoutCase {
    const char* name;
    bool (*layout)();
    int fields;
    int record_length;
    const char* first;
    const char* last;
    bool memo;
};

// kdartlaenge at its start value 40 for KD12.
const LayoutCase kLayouts[] = {
    {"KD1", tables::KD1, 3, 66, "ARTSCH", "BAUSTEIN", true},
    {"KD2", tables::KD2, 17, 171, "ARTSCH", "BESTAND", false},
    {"KD3", tables::KD3, 20, 120, "HILFTEXT", "SK1", false},
    {"KD4", tables::KD4, 51, 240, "DLW", "ZZIEL", false},
    {"KD5", tables::KD5, 9, 961, "NT1", "BL4", false},
    {"KD6", tables::KD6, 8, 165, "TITEL1", "V723", false},
    {"KD7", tables::KD7, 73, 1215, "OBNR", "INFO", true},
    {"KD8", tables::KD8, 18, 89, "PERSNR", "SKVORGAB", false},
    {"KD9", tables::KD9, 5, 79, "MUSTNR", "DATEIEX", false},
    {"KD10", tables::KD10, 3, 66, "ARTSCH", "BAUSTEIN", true},
    {"KD11", tables::KD11, 5, 91, "SCHL", "ABT", true},
    {"KD12", tables::KD12, 17, 82 + 2 * 40, "M", "ARTDAT", false},
    {"KD13", tables::KD13, 15, 237, "PERSOBDAT", "DATUM", false},
    {"KD14", tables::KD14, 10, 186, "PERSOBDAT", "ERL", true},
    {"KD18", tables::KD18, 7, 60, "formname", "vtyp", false},
    {"KD19", tables::KD19, 33, 236, "drucker1", "FIKO40", false},
    {"KD20", tables::KD20, 2, 16, "PERSNR", "PAPER", true},
    {"KD21", tables::KD21, 2, 19, "OBNR", "PAPER", true},
    {"KD22", tables::KD22, 17, 530, "OBAUF", "VH", false},
    {"KD23", tables::KD23, 8, 142, "GERAET", "FELD6", false},
    {"KD24", tables::KD24, 28, 163, "AUFTRAG", "ABVERLVOLL", false},
    {"KD25", tables::KD25, 25, 150, "AUFTRAG", "UESTRVO", false},
    {"KD26", tables::KD26, 11, 58, "AUFTRAG", "FDIFFHPA", false},
    {"KD27", tables::KD27, 19, 221, "LFD", "STATUS", true},
    {"KD28", tables::KD28, 58, 719, "M", "WARTBETRAG", false},
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class LayoutTest : public StructureTableTest, public ::testing::WithParamInterface<LayoutCase> {};

// Each layout fills an empty structure table with its fields, and the table created from
// it has the record length, the fields in the same order and a memo file where it needs one.
TEST_P(LayoutTest, WritesItsFieldsAndCreatesTheTable) {
    const LayoutCase& c = GetParam();
    open_structure();
    EXPECT_TRUE(c.layout());
    const int area = db::SELECT();
    EXPECT_EQ(db::RECNO(), c.fields);  // left on the last appended record

    const std::vector<FieldRow> written = rows();
    ASSERT_EQ(static_cast<int>(written.size()), c.fields);
    EXPECT_EQ(written.front().name, c.first);
    EXPECT_EQ(written.back().name, c.last);
    int width = 1;
    for (const auto& r : written) width += r.len;
    EXPECT_EQ(width, c.record_length);

    tables::create_table_from_structure("C:\\target");
    EXPECT_EQ(db::SELECT(), area);
    const DbfHeader h = read_dbf_header(os::resolve("C:\\target.dbf"));
    EXPECT_EQ(h.record_length, c.record_length);
    ASSERT_EQ(static_cast<int>(h.fields.size()), c.fields);
    for (std::size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(written[i].name);
        EXPECT_EQ(h.fields[i].name, rt::UPPER(written[i].name));
        EXPECT_EQ(std::string(1, h.fields[i].type), written[i].type);
        EXPECT_EQ(h.fields[i].len, written[i].len);
        EXPECT_EQ(h.fields[i].dec, written[i].dec);
    }
    EXPECT_EQ(fs::exists(os::resolve("C:\\target.dbt")), c.memo);
}

INSTANTIATE_TEST_SUITE_P(AllLayouts, LayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

using LayoutFigures = StructureTableTest;

// All 25 layouts one after another in one structure table: every call appends, and the
// totals by type hold; every field has a valid type, width and decimals.
TEST_F(LayoutFigures, AllLayoutsTogetherHoldTheTotalsByType) {
    open_structure();
    for (const auto& c : kLayouts) c.layout();
    const auto all = rows();
    EXPECT_EQ(all.size(), 464u);
    std::map<std::string, int> by_type;
    for (const auto& r : all) {
        ++by_type[r.type];
        SCOPED_TRACE(r.name);
        EXPECT_LE(r.name.size(), 10u);
        if (r.type == "D" || r.type == "L" || r.type == "M") {
            EXPECT_EQ(r.len, r.type == "D" ? 8 : r.type == "L" ? 1 : 10);
        }
        if (r.type == "C") {
            EXPECT_TRUE(r.len >= 1 && r.len <= 120);
        }
        EXPECT_TRUE(r.type == "N" ? r.dec >= 0 && r.dec <= 4 && r.dec < r.len : r.dec == 0);
    }
    EXPECT_EQ(by_type, (std::map<std::string, int>{{"C", 332}, {"N", 104}, {"D", 17}, {"M", 8}, {"L", 3}}));
}

// KD18 writes its names in lower case; KD19 its first 13, then FIKO21 to FIKO40.
TEST_F(LayoutFigures, LowerCaseNamesStayAsWritten) {
    open_structure();
    tables::KD18();
    std::vector<std::string> names;
    for (const auto& r : rows()) names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<std::string>{"formname", "nr", "zeile", "spalte", "var", "typ", "vtyp"}));

    open_structure("stru19");
    tables::KD19();
    const auto kd19 = rows();
    ASSERT_EQ(kd19.size(), 33u);
    EXPECT_EQ(kd19[12].name, "meldung");
    for (int i = 0; i < 13; ++i) EXPECT_EQ(kd19[i].name, rt::LOWER(kd19[i].name));
    for (int i = 13; i < 33; ++i) {
        EXPECT_EQ(kd19[i], (FieldRow{"FIKO" + std::to_string(21 + i - 13), "C", 10, 0}));
    }
}

TEST_F(LayoutFigures, Kd1AndKd10WriteTheSameRecords) {
    open_structure("s1");
    tables::KD1();
    const auto kd1 = rows();
    open_structure("s10");
    tables::KD10();
    EXPECT_EQ(rows(), kd1);
}

// KD12 takes the width of its two text lines from kdartlaenge when it runs; nothing else
// changes.
TEST_F(LayoutFigures, Kd12TakesKdartlaengeForItsTextLines) {
    open_structure("s40");
    tables::KD12();
    const auto at40 = rows();
    rt::assign("kdartlaenge", 60);
    open_structure("s60");
    tables::KD12();
    const auto at60 = rows();
    ASSERT_EQ(at40.size(), 17u);
    ASSERT_EQ(at60.size(), 17u);
    for (std::size_t i = 0; i < at40.size(); ++i) {
        SCOPED_TRACE(at40[i].name);
        if (i == 5 || i == 6) {
            EXPECT_EQ(at40[i].len, 40);
            EXPECT_EQ(at60[i].len, 60);
            EXPECT_EQ(at60[i].type, "C");
            EXPECT_EQ(at40[i].name, i == 5 ? "ARTTEXT1" : "ARTTEXT2");
        } else {
            EXPECT_EQ(at60[i], at40[i]);
        }
    }
    tables::create_table_from_structure("C:\\kd12");
    EXPECT_EQ(read_dbf_header(os::resolve("C:\\kd12.dbf")).record_length, 82 + 2 * 60);
}

// The capture record's offsets as the other programs of the suite read them.
TEST_F(LayoutFigures, Kd7FieldsSitAtTheirOffsets) {
    open_structure();
    tables::KD7();
    tables::create_table_from_structure("C:\\exkdobjekt");
    const DbfHeader h = read_dbf_header(os::resolve("C:\\exkdobjekt.dbf"));
    ASSERT_EQ(h.fields.size(), 73u);
    EXPECT_EQ(h.record_length, 1215);

    std::vector<std::pair<std::string, int>> expected = {
        {"OBNR", 1},       {"OBBEZ", 9},       {"PERSNR", 39},    {"OBAUF", 44},      {"OBADR1", 56},
        {"OBADR2", 86},    {"OBADR3", 106},    {"OBPLZ", 141},    {"OBORT", 149},     {"OBORT2", 174},
        {"OBKFZ", 194},    {"OBTEL", 197},     {"OBFAX", 217},    {"OBFUNK", 233},    {"HART", 249},
        {"WARTEX", 250},   {"WARTVERT", 251},  {"INTERVALL", 252}, {"INTERDAT", 254}, {"WARTDAT", 262},
        {"STOERDAT", 270}, {"WARTBETRAG", 278}, {"WARTMONAT", 285}, {"WARTJAHR", 287},
    };
    // Six device groups of 89 bytes, their inputs as the capture layout names them: name,
    // type, maker, year of build, number, output.
    const int group_start[] = {289, 378, 467, 556, 645, 734};
    const int input_offset[tables::kDeviceInputs] = {0, 15, 30, 45, 49, 69};
    for (std::size_t g = 0; g < tables::kDeviceGroups.size(); ++g) {
        for (std::size_t k = 0; k < tables::kDeviceInputs; ++k)
            expected.emplace_back(tables::kDeviceGroups[g][k], group_start[g] + input_offset[k]);
    }
    expected.insert(expected.end(), {{"WARTMUST", 823},
                                     {"REPMUST", 833},
                                     {"RECHFORM", 843},
                                     {"WFORM", 853},
                                     {"KURZNAME", 863},
                                     {"KDBEMERK1", 878},
                                     {"KDBEMERK2", 978},
                                     {"KDBEMERK3", 1078},
                                     {"MK", 1178},
                                     {"MONTEUR", 1183},
                                     {"ERL", 1203},
                                     {"VH", 1204},
                                     {"INFO", 1205}});
    ASSERT_EQ(expected.size(), 73u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(h.fields[i].name, expected[i].first) << "position " << i + 1;
        EXPECT_EQ(h.fields[i].offset, expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(h.fields[70].type, 'L');
    EXPECT_EQ(h.fields[72].type, 'M');
    EXPECT_EQ(h.fields[72].len, 10);
}

// The maintenance list repeats the capture record's six device groups under the same
// names, with its own widths.
TEST_F(LayoutFigures, Kd28RepeatsTheDeviceGroupsOfTheCaptureRecord) {
    open_structure("s7");
    tables::KD7();
    const auto kd7 = rows();
    open_structure("s28");
    tables::KD28();
    const auto kd28 = rows();
    ASSERT_EQ(kd7.size(), 73u);
    ASSERT_EQ(kd28.size(), 58u);
    const int widths[] = {15, 15, 15, 4, 15, 7};
    for (int i = 0; i < 36; ++i) {
        const FieldRow& f = kd28[21 + i];
        EXPECT_EQ(f, (FieldRow{kd7[24 + i].name, "C", widths[i % 6], 0})) << "position " << 22 + i;
    }
}

// Decimals 99 leave FIELD_DEC as the blank of the fresh record; 0 writes a 0.
TEST_F(LayoutFigures, SatzWithDecimals99LeavesFieldDecBlank) {
    open_structure();
    EXPECT_TRUE(tables::SATZ("PREIS", "N", 7, 99));
    EXPECT_TRUE(tables::SATZ("MENGE", "N", 7, 0));
    EXPECT_TRUE(tables::SATZ("BETRAG", "N", 9, 2));
    EXPECT_EQ(rows(), (std::vector<FieldRow>{{"PREIS", "N", 7, 0}, {"MENGE", "N", 7, 0}, {"BETRAG", "N", 9, 2}}));
    db::DBCLOSEAREA();

    // On disk: FIELD_DEC is the last field of the record.
    const fs::path file = os::resolve("C:\\stru.dbf");
    const DbfHeader h = read_dbf_header(file);
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto field_dec = [&](int recno) {
        const auto& f = h.fields.back();
        return bytes.substr(h.header_length + (recno - 1) * h.record_length + f.offset, f.len);
    };
    EXPECT_EQ(field_dec(1), "   ");
    EXPECT_EQ(field_dec(2), "  0");
    EXPECT_EQ(field_dec(3), "  2");
}

}  // namespace
