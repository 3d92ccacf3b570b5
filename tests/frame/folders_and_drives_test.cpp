// Folder texts, the current folder, drive kinds and the fixed answers.
#include <gtest/gtest.h>

#include "frame/fixed_answers.h"
#include "frame/folders_and_drives.h"
#include "frame/installation.h"
#include "os/files.h"

namespace {

class FoldersAndDrives : public test::Installation {};

// CDSLASH trims blanks, puts a backslash in front of a folder that has no drive, and adds a
// trailing backslash if it is missing. So "" becomes "\" and "  C:  " becomes "C:\".
TEST(FolderTexts, Cdslash) {
    const std::pair<const char*, const char*> cases[] = {
        {"\\QOR\\EXPORT", "\\QOR\\EXPORT\\"}, {"C:\\QOR", "C:\\QOR\\"}, {"QOR\\OFFICE", "\\QOR\\OFFICE\\"},
        {"", "\\"},  {"  C:  ", "C:\\"},  {"\\qor\\", "\\qor\\"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(frame::CDSLASH(in), out) << in;
}

// In each case PFADWAND returns its input without the last character, and an empty input stays
// empty.
TEST_F(FoldersAndDrives, Pfadwand) {
    EXPECT_EQ(frame::PFADWAND("c:\\qor\\"), "c:\\qor");
    EXPECT_EQ(frame::PFADWAND("x"), "");
    EXPECT_EQ(frame::PFADWAND(""), "");
}

// While clv is true, CHDIR returns a logical. With clv false it returns a number: 0 on success,
// below 0 for a missing folder. CURDIR gives the folder without the drive.
TEST_F(FoldersAndDrives, ChdirGivesALogicalWhileClvIsTrue) {
    std::filesystem::create_directories(root / "c" / "qor");
    rt::PUBLIC("clv", true);
    EXPECT_TRUE(frame::CHDIR("C:\\qor").truthy());
    EXPECT_EQ(os::CURDIR(), "qor");
    rt::Value r = frame::CHDIR("C:\\fehlt");
    EXPECT_TRUE(r.is_logical());
    EXPECT_FALSE(r.truthy());
    rt::assign("clv", false);
    EXPECT_EQ(frame::CHDIR("C:\\qor").num(), 0);
    EXPECT_LT(frame::CHDIR("C:\\fehlt").num(), 0);
}

TEST_F(FoldersAndDrives, DriveKinds) {
    std::filesystem::create_directories(root / "stick");
    // drives.conf maps A to the stick folder as removable. init_drives is run again so the mapping
    // takes effect next to the fixture's drive C.
    std::ofstream(root / "drives.conf") << "A = " << (root / "stick").string() << " removable\n";
    os::init_drives(root);
    struct Case {
        const char* drive;  // C fixed (3), A removable (2), Q none (0)
        bool floppy, fixed, drive_;
    };
    for (const Case& c : {Case{"C", false, true, true}, Case{"A:", true, false, true}, Case{"Q", false, false, false}}) {
        EXPECT_EQ(frame::ISFLOPPY(c.drive), c.floppy) << c.drive;
        EXPECT_EQ(frame::ISFIXED(c.drive), c.fixed) << c.drive;
        EXPECT_EQ(frame::ISDRIVE(c.drive), c.drive_) << c.drive;
    }
    // Called without arguments, ISDIR, BEEP and ISPRUEF all return true here.
    EXPECT_TRUE(frame::ISDIR());
    EXPECT_TRUE(frame::BEEP());
    EXPECT_TRUE(frame::ISPRUEF());
}

}  // namespace
