// Path, folder and drive routines, the module notice and CLOSEDATEI.
#include <gtest/gtest.h>

#include "dbf/xbase.h"
#include "frame/installation.h"
#include "frame/small_routines.h"
#include "kit/form_runner.h"
#include "os/files.h"
#include "runtime/text.h"

namespace {

class SmallRoutines : public test::Installation {};

TEST_F(SmallRoutines, Pfadwand) {
    // PFADWAND drops the last character whatever it is, so "c:\qor\" loses its backslash and "x"
    // becomes empty.
    EXPECT_EQ(frame::PFADWAND("c:\\qor\\"), "c:\\qor");
    EXPECT_EQ(frame::PFADWAND("x"), "");
    EXPECT_EQ(frame::PFADWAND(""), "");
}

TEST_F(SmallRoutines, ChdirGivesALogicalWhileClvIsTrue) {
    // Drive C resolves to the folder "c" under the installation's root, so C:\qor exists for the
    // first CHDIR.
    std::filesystem::create_directories(root / "c" / "qor");
    rt::PUBLIC("clv", true);
    // While clv is true, CHDIR answers with a logical. Once clv is false it answers with a number:
    // 0 on success and below 0 for a missing folder.
    EXPECT_TRUE(frame::CHDIR("C:\\qor").truthy());
    EXPECT_EQ(os::CURDIR(), "qor");
    rt::Value r = frame::CHDIR("C:\\fehlt");
    EXPECT_TRUE(r.is_logical());
    EXPECT_FALSE(r.truthy());
    rt::assign("clv", false);
    EXPECT_EQ(frame::CHDIR("C:\\qor").num(), 0);
    EXPECT_LT(frame::CHDIR("C:\\fehlt").num(), 0);
}

TEST_F(SmallRoutines, DriveKinds) {
    std::filesystem::create_directories(root / "stick");
    // Drive A is declared removable through drives.conf. init_drives reads the file again so the
    // new drive counts.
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
    // Called without arguments, ISDIR, BEEP and ISPRUEF answer true.
    EXPECT_TRUE(frame::ISDIR());
    EXPECT_TRUE(frame::BEEP());
    EXPECT_TRUE(frame::ISPRUEF());
}

TEST_F(SmallRoutines, ModulsperreShowsTheNoticeAndKeepsTheFormNumber) {
    rt::PUBLIC("wnr", "S9999   ");
    rt::PUBLIC("textfont1", "10.Verdana.bold");
    // The number in the first line is S9014, not the S9999 held before the call, and wnr keeps
    // S9014 afterwards.
    EXPECT_TRUE(frame::MODULSPERRE());
    ASSERT_EQ(view.boxes().size(), 1u);
    EXPECT_EQ(view.boxes()[0].lines.at(0), rt::SPACE(80) + "S9014   " + rt::SPACE(3));
    EXPECT_EQ(view.boxes()[0].lines.at(1), "Modul wird überarbeitet "_cp);
    EXPECT_EQ(view.boxes()[0].wait, 6);
    EXPECT_EQ(rt::mvar("wnr").text(), "S9014   ");
    // An empty text as the argument replaces the notice's second line, so the default line comes
    // only when no argument is given.
    EXPECT_TRUE(frame::MODULSPERRE(rt::Value("")));
    EXPECT_EQ(view.boxes().at(1).lines.at(1), "");
}

TEST_F(SmallRoutines, ClosedateiSelectsTheFormerAreaAgain) {
    db::DBCREATE("C:\\t", {{"A", 'C', 1, 0}});
    db::DBSELECTAREA(3);
    db::DBUSEAREA(false, "", "C:\\t", "t", true);
    db::DBSELECTAREA(4);
    EXPECT_TRUE(frame::CLOSEDATEI(3));
    // The area selected before the call, 4, is selected again after area 3 is closed.
    EXPECT_EQ(db::SELECT(), 4);
    EXPECT_EQ(db::ALIAS(3), "");
    EXPECT_TRUE(frame::CLOSEDATEI(9));  // an empty area
    db::DBUSEAREA(false, "", "C:\\t", "t", true);
    // After the reopening in area 4, which is selected, the alias names that same area, so area 4
    // stays selected and is left empty.
    EXPECT_TRUE(frame::CLOSEDATEI("t"));
    EXPECT_EQ(db::SELECT(), 4);
    EXPECT_FALSE(db::USED());
}

TEST_F(SmallRoutines, CbitmapSetsTheBackgroundPictureWhenTheFileExists) {
    rt::Frame caller("CALLER");
    // GetOptions is a private of this frame with one slot per option. CBITMAP writes its Bitmap
    // slot there.
    rt::PRIVATE("GetOptions", rt::array_of(kit::option::Count));
    EXPECT_TRUE(frame::CBITMAP());
    EXPECT_TRUE(kit::option_at(rt::mvar("GetOptions").array(), kit::option::Bitmap).is_nil());
    touch(root / "d" / "qor" / "hintergrund.jpg");
    // The picture lies under drive D, and init_drives is rerun so that D resolves before CBITMAP
    // looks for the file.
    os::init_drives(root);
    EXPECT_TRUE(frame::CBITMAP());
    EXPECT_TRUE(kit::option_at(rt::mvar("GetOptions").array(), kit::option::Bitmap).is_object());
}

}  // namespace
