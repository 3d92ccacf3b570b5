// Parts of the capture loop on their own: the transfer path rule, and the device capture
// form when the object's record cannot be locked.
#include <gtest/gtest.h>

#include "capture/pdaterf12.h"
#include "capture/transfer_path.h"
#include "dbf/xbase.h"
#include "frame/installation.h"
#include "kit/keys.h"
#include "runtime/text.h"
#include "support/process_state.h"
#include "tables/capture_layouts.h"
#include "tables/structure_table.h"

namespace {

struct PathCase {
    const char* what;
    const char* lw;
    const char* pfad;
    const char* path;
    const char* trimmed;
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.what; }

class TransferPath : public ::testing::TestWithParam<PathCase> {
protected:
    test::ProcessState state;
};

TEST_P(TransferPath, DriveAndFolderMakeThePath) {
    const PathCase& c = GetParam();
    rt::Frame f("VORNALIX");
    rt::assign("translw", c.lw);
    rt::assign("transpfad", rt::PADR(c.pfad, 30));
    EXPECT_EQ(capture::transfer_path(), c.path);
    EXPECT_EQ(rt::mvar("transpfad").text(), c.trimmed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransferPath,
    ::testing::Values(PathCase{"blank folder", "C", "", "C:\\", ""},
                      PathCase{"folder from the root", "C", "\\TRANSFER", "C:\\TRANSFER\\", "\\TRANSFER"},
                      PathCase{"folder without backslash", "C", "TRANSFER", "C:\\TRANSFER\\", "TRANSFER"},
                      PathCase{"the root", "C", "\\", "C:\\", "\\"},
                      PathCase{"blanks in front", "E", "  \\daten\\ab\\", "E:\\daten\\ab\\", "\\daten\\ab\\"},
                      PathCase{"two folders", "A", "x\\y", "A:\\x\\y\\", "x\\y"}));

class LockedRecord : public test::Installation {
protected:
    const std::string kCapture = "C:\\qor\\exkdobjekt";

    void SetUp() override {
        test::Installation::SetUp();
        table_access_settings();
        std::filesystem::create_directories(root / "c" / "qor");
        tables::create_table_from_layout(kCapture, tables::KD7);
        db::DBSELECTAREA(29);
        db::DBUSEAREA(false, "", kCapture, "exkdobjekt", false);
        db::DBAPPEND();
        db::fput("OBNR", "11111001");
        db::DBAPPEND();
        db::fput("OBNR", "12345001");
        db::fput("KESSEL", "bleibt");
        db::DBCREATEINDEX(kCapture, "OBNR");
        db::DBCLOSEAREA();
    }
};

// Another program holds the object's record and the user gives up at the lock prompt:
// the capture form is not run, so nothing can be typed into a record the program does
// not hold (or, after a refused append, into another object's record).
TEST_F(LockedRecord, NoCaptureFormWithoutTheObjectsRecord) {
    test::OtherProgram other([this] {
        db::DBSELECTAREA(1);
        db::DBUSEAREA(false, "", kCapture, "exkdobjekt", true);
        db::ORDLISTADD(kCapture);
        if (!db::DBSEEK("12345001") || !db::RLOCK()) throw 1;
    });
    db::DBSELECTAREA(29);
    db::DBUSEAREA(false, "", kCapture, "exkdobjekt", true);
    db::ORDLISTADD(kCapture);

    rt::Frame f("VORNALIX");
    rt::assign("persnrstr", "12345");
    rt::assign("obnrdf", "001");
    rt::assign("itrans", "N");
    rt::assign("translw", "C");
    rt::assign("transpfad", rt::SPACE(30));
    rt::assign("expfad", "\\qor\\");
    rt::assign("wnr", "S0006     ");
    rt::assign("GetList", rt::array());
    view.script().form().keys("n").key(kit::kKeyEnter);  // the lock prompt
    view.script().box().key(kit::kKeyEnter);

    EXPECT_TRUE(capture::PDATERF12());
    ASSERT_EQ(view.forms().size(), 1u);
    EXPECT_EQ(view.forms()[0].opened.title, "Netzwerkmeldung             ");
    ASSERT_EQ(view.boxes().size(), 1u);
    EXPECT_EQ(view.boxes()[0].lines.at(1), "Satz kann nicht eingelesen werden   ");
    EXPECT_EQ(db::SELECT(), 29);
    other.release();
    db::DBSEEK("12345001");
    EXPECT_EQ(rt::TRIM(db::fget("KESSEL").text()), "bleibt");
    EXPECT_EQ(db::RECCOUNT(), 2);
}

}  // namespace
