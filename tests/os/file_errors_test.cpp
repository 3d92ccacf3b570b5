#include "os/file_errors.h"

#include <cerrno>

#include "runtime/cp850.h"
#include "runtime/error.h"
#include "temp_root.h"

namespace fs = std::filesystem;

// A file is named as the program wrote it, with where that points; a file beside it (its
// memo file) by the same folder; a file the program never named by its Linux path alone.
TEST_F(TempRoot, FilesAreNamedAsWrittenAndWhereTheyPoint) {
    fs::create_directories(root / "c" / "qor");
    const fs::path table = os::resolve("c:\\QOR\\Daten.dbf");
    ASSERT_EQ(table, root / "c" / "qor" / "Daten.dbf");
    const std::string r = root.string();
    EXPECT_EQ(os::path_text(table), "C:\\QOR\\Daten.dbf (" + r + "/c/qor/Daten.dbf)");
    EXPECT_EQ(os::path_name(table), "C:\\QOR\\Daten.dbf");
    EXPECT_EQ(os::path_text(root / "c" / "qor" / "Daten.dbt"), "C:\\QOR\\Daten.dbt (" + r + "/c/qor/Daten.dbt)");
    EXPECT_EQ(os::path_text(root / "c" / "andere.dbf"), r + "/c/andere.dbf");
    EXPECT_EQ(os::path_name(root / "c" / "andere.dbf"), r + "/c/andere.dbf");
}

// A folder that is not there is named as written with where it points, and the error
// carries the code of what stands in the way.
struct FolderCase {
    const char* name;
    const char* file;        // as the program writes it
    const char* in_the_way;  // a plain file made under drive C first, or nullptr
    int os_code;             // 0: the folder is there
};
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class MissingFolder : public TempRoot, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(MissingFolder, IsNamedAsWrittenWithTheCodeOfWhatFailed) {
    const FolderCase& c = GetParam();
    fs::create_directories(root / "c" / "qor");
    if (c.in_the_way) touch(root / "c" / c.in_the_way);
    const fs::path file = os::resolve(c.file);
    try {
        os::check_folder(file, "_DBEXPORT");
        EXPECT_EQ(c.os_code, 0);
    } catch (const rt::Error& e) {
        const std::string dos(c.file, std::string_view(c.file).rfind('\\') + 1);
        EXPECT_EQ(e.description(), "Verzeichnis " + dos + " (" + file.parent_path().string() + ") ist nicht vorhanden");
        EXPECT_EQ(e.filename(), c.file);
        EXPECT_EQ(e.operation(), "_DBEXPORT");
        EXPECT_EQ(e.os_code(), c.os_code);
        EXPECT_TRUE(e.can_retry());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, MissingFolder,
    ::testing::Values(FolderCase{"There", "C:\\QOR\\x.dbf", nullptr, 0},
                      FolderCase{"NotThere", "C:\\QOR\\OUT\\x.dbf", nullptr, ENOENT},
                      FolderCase{"AboveNotThere", "C:\\QOR\\A\\B\\x.dbf", nullptr, ENOENT},
                      FolderCase{"FileInItsPlace", "C:\\QOR\\OUT\\x.dbf", "qor/OUT", ENOTDIR},
                      FolderCase{"FileOnItsWay", "C:\\QOR\\A\\B\\x.dbf", "qor/A", ENOTDIR}),
    [](const auto& info) { return std::string(info.param.name); });
