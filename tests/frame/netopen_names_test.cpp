// The full file names, aliases and index names that NETOPEN composes.
#include <gtest/gtest.h>

#include "frame/netopen.h"

namespace {

struct NameCase {
    const char* table;
    const char* folder;
    const char* zlw;
    const char* full;
};

TEST(NetopenNames, FullNamesOfTableAndFolder) {
    const NameCase cases[] = {
        {"geraete", "\\qor\\", "", "C:\\qor\\geraete"},
        {"user", "C:\\QOR", "", "C:\\QOR\\user"},
        {"x", "D:qor", "", "D:\\qor\\x"},
        {"x", "", "", "C:\\x"},
        {"x", "qor\\data", "", "C:\\qor\\data\\x"},
        {"x", "  \\qor\\  ", "", "C:\\qor\\x"},
        // The drive prefix zlw serves a folder without drive; a folder's own drive wins.
        {"x", "\\qor\\", "D:", "D:\\qor\\x"},
        {"x", "E:\\qor\\", "D:", "E:\\qor\\x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frame::netopen_table_name(c.table, c.folder, c.zlw, "C"), c.full)
            << c.table << " in " << c.folder;
}

TEST(NetopenNames, LongFolderAfterDriveIsTakenWhole) {
    // 40 characters after the drive: the table and its index come from the same folder.
    std::string folder = "D:\\transfer\\kunde\\objekte\\ausgabe\\zweite\\";
    ASSERT_GT(folder.size() - 2, 30u);
    EXPECT_EQ(frame::netopen_table_name("xkdobjekt", folder, "", "C"), folder + "xkdobjekt");
    EXPECT_EQ(frame::netopen_index_names(1, folder, "", {"xkdobjekt"}).at(0), folder + "xkdobjekt");
    // Without a drive the folder was never cut either.
    std::string nodrive = folder.substr(2);
    EXPECT_EQ(frame::netopen_table_name("x", nodrive, "", "C"), "C:" + nodrive + "x");
}

TEST(NetopenNames, AliasPutsKBeforeALeadingDigit) {
    EXPECT_EQ(frame::netopen_alias("1abc"), "K1abc");
    EXPECT_EQ(frame::netopen_alias("K1abc"), "K1abc");
    EXPECT_EQ(frame::netopen_alias("geraete"), "geraete");
    EXPECT_EQ(frame::netopen_alias("9"), "K9");
    // The file keeps the name as passed.
    EXPECT_EQ(frame::netopen_table_name("1abc", "\\qor\\", "", "C"), "C:\\qor\\1abc");
}

TEST(NetopenNames, IndexNamesPutTheFolderDirectlyInFront) {
    // No backslash is inserted and no drive added for a folder without drive.
    EXPECT_EQ(frame::netopen_index_names(1, "C:\\QOR", "", {"user"}),
              std::vector<std::string>{"C:\\QORuser"});
    EXPECT_EQ(frame::netopen_index_names(1, "\\qor\\", "", {"geraete"}),
              std::vector<std::string>{"\\qor\\geraete"});
    // A single index takes the drive prefix; several do not.
    EXPECT_EQ(frame::netopen_index_names(1, "\\qor\\", "D:", {"a"}), std::vector<std::string>{"D:\\qor\\a"});
    EXPECT_EQ(frame::netopen_index_names(2, "\\qor\\", "D:", {"a", "b"}),
              (std::vector<std::string>{"\\qor\\a", "\\qor\\b"}));
    // The second of two index names under c:\qor\auftemp is taken as it is.
    EXPECT_EQ(frame::netopen_index_names(2, "\\qor\\", "", {"a", "c:\\qor\\auftemp\\b"}),
              (std::vector<std::string>{"\\qor\\a", "c:\\qor\\auftemp\\b"}));
    EXPECT_TRUE(frame::netopen_index_names(0, "\\qor\\", "", {"a"}).empty());
    EXPECT_TRUE(frame::netopen_index_names(12, "\\qor\\", "", {"a"}).empty());
}

}  // namespace
