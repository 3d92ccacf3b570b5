/*
 * FILE, DIRMAKE, DIRCHANGE and CURDIR take DOS paths and resolve them through the TempRoot drives,
 * matching names without regard to case. DIRMAKE and DIRCHANGE give 0 on success and a negative
 * code on failure.
 */
#include "temp_root.h"

#include "os/files.h"

namespace fs = std::filesystem;

TEST_F(TempRoot, FileFindsFilesInAnyCase) {
    touch(root / "c" / "qor" / "setres.exe");
    EXPECT_TRUE(os::FILE("c:\\qor\\setres.exe"));
    EXPECT_TRUE(os::FILE("C:\\QOR\\SETRES.EXE"));
    EXPECT_FALSE(os::FILE("C:\\qor"));  // a folder is no file
    EXPECT_FALSE(os::FILE("C:\\qor\\user.dbf"));
    EXPECT_FALSE(os::FILE("Q:\\qor\\user.dbf"));
}

TEST_F(TempRoot, DirMakeAndDirChangeCodes) {
    EXPECT_EQ(os::DIRMAKE("\\QOR"), 0);
    EXPECT_TRUE(fs::is_directory(root / "c" / "QOR"));
    EXPECT_LT(os::DIRMAKE("\\qor"), 0);          // already there
    EXPECT_LT(os::DIRMAKE("\\nix\\da"), 0);      // parent missing
    EXPECT_EQ(os::DIRCHANGE("\\qor"), 0);
    // CURDIR has no leading backslash and keeps the case given to DIRCHANGE ("qor"), though the
    // folder on disk is QOR.
    EXPECT_EQ(os::CURDIR(), "qor");
    EXPECT_EQ(os::DIRMAKE("OFFICE"), 0);         // relative to the current folder
    EXPECT_TRUE(fs::is_directory(root / "c" / "QOR" / "OFFICE"));
    EXPECT_LT(os::DIRCHANGE("\\fehlt"), 0);
    // The failed DIRCHANGE leaves the current folder unchanged.
    EXPECT_EQ(os::CURDIR(), "qor");
}

TEST_F(TempRoot, DriveKinds) {
    EXPECT_EQ(os::CURDRIVE(), "C");
    // Drive C reports 3, and Z, which has no folder, reports 0.
    EXPECT_EQ(os::DRIVETYPE("C:"), 3);
    EXPECT_EQ(os::DRIVETYPE("Z"), 0);
    EXPECT_GT(os::DISKSPACE(), 0);
}
