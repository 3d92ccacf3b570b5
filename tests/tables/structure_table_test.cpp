// Creating a table from a layout procedure through a private structure table.
#include <string>
#include <vector>

#include "dbf/xbase.h"
#include "os/drives.h"
#include "runtime/error.h"
#include "runtime/variables.h"
#include "table_fixture.h"
#include "tables/capture_layouts.h"
#include "tables/service_layouts.h"
#include "tables/structure_table.h"

namespace fs = std::filesystem;

namespace {

using CreateFromLayout = StructureTableTest;

// Only the new table is left in the folder, and the caller's work area stays selected.
TEST_F(CreateFromLayout, LeavesOnlyTheNewTableAndTheSelectedArea) {
    fs::create_directory(root_ / "c" / "qor");
    db::DBSELECTAREA(7);
    tables::create_table_from_layout("C:\\QOR\\geraete", tables::KD23);
    EXPECT_EQ(db::SELECT(), 7);
    EXPECT_FALSE(db::USED());

    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(root_ / "c" / "qor")) files.push_back(e.path().filename());
    EXPECT_EQ(files, std::vector<std::string>{"geraete.dbf"});

    db::DBUSEAREA(false, "", "C:\\qor\\geraete", "", false);
    ASSERT_FALSE(db::NETERR());
    const auto st = db::DBSTRUCT();
    ASSERT_EQ(st.size(), 8u);
    EXPECT_EQ(st[0].name, "GERAET");
    EXPECT_EQ(st[0].len, 1);
    EXPECT_EQ(st[7].name, "FELD6");
    EXPECT_EQ(st[7].len, 20);
    EXPECT_EQ(db::RECCOUNT(), 0);
}

// A table with a memo field gets a memo file whose text reads back.
TEST_F(CreateFromLayout, MemoLayoutGetsAWorkingMemoFile) {
    tables::create_table_from_layout("C:\\exkdobjekt", tables::KD7);
    ASSERT_TRUE(fs::exists(root_ / "c" / "exkdobjekt.dbt"));
    db::DBUSEAREA(true, "", "C:\\exkdobjekt", "", false);
    db::DBAPPEND();
    db::fput("OBNR", "12345001");
    db::fput("INFO", "Brenner gereinigt\r\nDüse getauscht"_cp);
    db::DBCLOSEAREA();
    db::DBUSEAREA(true, "", "C:\\exkdobjekt", "", false);
    db::DBGOTOP();
    EXPECT_EQ(db::fget("OBNR").text(), "12345001");
    EXPECT_EQ(db::fget("INFO").text(), "Brenner gereinigt\r\nDüse getauscht"_cp);
}

// kdartlaenge 0 gives text lines of width 0, which no table can have: a run-time error,
// and neither the table nor the private structure table is left behind.
TEST_F(CreateFromLayout, WidthZeroIsAnErrorAndLeavesNothingBehind) {
    rt::assign("kdartlaenge", 0);
    db::DBSELECTAREA(3);
    EXPECT_THROW(tables::create_table_from_layout("C:\\kdpos", tables::KD12), rt::Error);
    EXPECT_EQ(db::SELECT(), 3);
    EXPECT_TRUE(fs::is_empty(root_ / "c"));
}

}  // namespace
