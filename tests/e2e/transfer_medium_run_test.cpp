// The transfer medium not there yet when the export, the import or the emptying resolves
// its drive and folder: the error box says where the drive letter points on this machine
// and offers Retry; the user plugs in the stick meanwhile, and the run goes on as if
// nothing had failed. Cancel in the export ends the run as any error does.
#include "run_fixture.h"

namespace e2e {
namespace {

const std::vector<std::string> kRetryCancel = {"&Wiederholen", "&Abbrechen"};

bool is_error(const kit::BoxState& b) { return b.title == "Fehler"; }

// Drive A is a stick that drives.conf names; Q a letter it does not name, whose folder is
// its default one under the data root.
struct Medium {
    const char* what;
    const char* lw;
    const char* folder;  // under the data root
};
void PrintTo(const Medium& m, std::ostream* os) { *os << m.what; }

const Medium kMedia[] = {
    {"stick named in drives.conf", "A", "usb-stick"},
    {"letter drives.conf does not name", "Q", "q"},
};

class MissingMedium : public Run, public ::testing::WithParamInterface<Medium> {
protected:
    void SetUp() override {
        Run::SetUp();
        std::ofstream(root / "drives.conf") << "A = " << (root / "usb-stick").string() << " removable\n";
    }
    fs::path drive() const { return root / GetParam().folder; }
    std::string drive_missing() const {
        return std::string("Laufwerk ") + GetParam().lw + ": (" + drive().string() + ") ist nicht vorhanden";
    }
    // Two objects, the second with the transfer to the folder OUT of the drive.
    void capture_and_export() {
        add_capture_record("12345001", "Therma", "Notiz");
        start_screen();
        object_form("12345", "002", "n", "j", GetParam().lw, "\\out");
        view().script().form().focus("pumpe").keys("Umlauf").click("OK");
        next_object("n");
    }
};

TEST_P(MissingMedium, ExportGoesOnWhenRetriedAfterTheStickIsPluggedIn) {
    capture_and_export();
    view().script().box().keys("w");  // the drive: plugged in meanwhile
    view().script().box().keys("w");  // its folder OUT: made meanwhile
    std::vector<fs::path> plug_in = {drive(), drive() / "out"};
    view().on_box = [&](const kit::BoxState& b) {
        if (!is_error(b) || plug_in.empty()) return;
        fs::create_directories(plug_in.front());
        plug_in.erase(plug_in.begin());
    };
    ASSERT_EQ(run(), 0);

    ASSERT_EQ(view().boxes().size(), 3u);
    EXPECT_EQ(view().boxes()[0].lines.at(0), drive_missing());
    EXPECT_EQ(view().boxes()[0].buttons, kRetryCancel);
    EXPECT_EQ(view().boxes()[1].lines.at(0), std::string("Verzeichnis ") + GetParam().lw + ":\\out\\ (" +
                                                 (drive() / "out").string() + ") ist nicht vorhanden");
    EXPECT_EQ(view().boxes()[1].buttons, kRetryCancel);
    EXPECT_EQ(view().boxes()[2].lines.at(1),
              "Die Dateien wurden nach " + std::string(GetParam().lw) + ":\\out\\ übertragen    "_cp);

    for (const char* f : {"xkdobjekt.dbf", "xkdobjekt.dbt", "xkdobjekt.ntx"})
        EXPECT_TRUE(fs::exists(drive() / "out" / f)) << f;
    const std::string t = std::string(GetParam().lw) + ":\\out\\xkdobjekt";
    EXPECT_EQ(keys_in_order(t, t), (std::vector<std::string>{"12345001", "12345002"}));
    EXPECT_EQ(read(t, t, "12345001").text("INFO"), "Notiz");
    EXPECT_EQ(rt::TRIM(read(t, t, "12345002").text("PUMPE")), "Umlauf");
    EXPECT_FALSE(fs::exists(os::error_log_path()));
}

TEST_P(MissingMedium, CancelEndsTheRunWithNothingCopied) {
    capture_and_export();
    view().script().box().key(kKeyEsc);
    EXPECT_EQ(run(), 1);
    ASSERT_EQ(view().boxes().size(), 1u);
    EXPECT_EQ(view().boxes()[0].lines.at(0), drive_missing());
    EXPECT_FALSE(fs::exists(drive()));
    EXPECT_NE(slurp(os::error_log_path()).find("Beschreibung: " + drive_missing()), std::string::npos);
    // The objects captured stay in the capture table.
    EXPECT_EQ(keys_in_order(kCapture, kCapture), (std::vector<std::string>{"12345001", "12345002"}));
}

INSTANTIATE_TEST_SUITE_P(Drives, MissingMedium, ::testing::ValuesIn(kMedia));

// A transfer table on drive A, a stick that is not plugged in when the run reads from it;
// plugging it in makes A:\transfer\xkdobjekt.dbf appear.
class StickNotThere : public Run {
protected:
    fs::path stick, aside;
    void SetUp() override {
        Run::SetUp();
        stick = root / "usb-stick";
        aside = root / "stick-aside";
        std::ofstream(root / "drives.conf") << "A = " << stick.string() << " removable\n";
        add_capture_record("12345001", "alt");
        make_transfer_table();
        write(kTransfer, kTransfer, "12345001", {{"KESSEL", std::string("aus Transfer")}});
        fs::rename(root / "e", aside);
    }
    void plug_in_at_the_error_box() {
        view().on_box = [this](const kit::BoxState& b) {
            if (is_error(b) && !fs::exists(stick)) fs::rename(aside, stick);
        };
    }
    std::string stick_missing() const { return "Laufwerk A: (" + stick.string() + ") ist nicht vorhanden"; }
};

struct ImportCase {
    const char* what;
    bool retry;
};
void PrintTo(const ImportCase& c, std::ostream* os) { *os << c.what; }

class ImportFromStick : public StickNotThere, public ::testing::WithParamInterface<ImportCase> {};

// Cancel gives up the reading only: the device form comes as for a missing transfer table.
TEST_P(ImportFromStick, RetryReadsTheObjectAndCancelLeavesItAsItWas) {
    plug_in_at_the_error_box();
    start_screen();
    object_form("12345", "001", "j", "n", "a", "\\transfer");
    if (GetParam().retry) {
        view().script().box().keys("w");
        close_box();  // "... eingelesen"
    } else {
        view().script().box().key(kKeyEsc);
    }
    view().script().form().click("OK");
    next_object("n");
    EXPECT_EQ(run(), 0);

    ASSERT_EQ(view().boxes().size(), GetParam().retry ? 3u : 2u);
    EXPECT_EQ(view().boxes()[0].lines.at(0), stick_missing());
    EXPECT_EQ(view().boxes()[0].buttons, kRetryCancel);
    if (GetParam().retry) {
        EXPECT_EQ(view().boxes()[1].lines.at(1), "Objektanlagen in KD-Objekt 12345001 eingelesen");
    }
    EXPECT_EQ(view().boxes().back().lines.at(1), "Die Dateien wurden nicht übertragen    "_cp);
    EXPECT_EQ(rt::TRIM(read(kCapture, kCapture, "12345001").text("KESSEL")), GetParam().retry ? "aus Transfer" : "alt");
}

INSTANTIATE_TEST_SUITE_P(Answers, ImportFromStick, ::testing::Values(ImportCase{"Retry", true}, ImportCase{"Cancel", false}));

TEST_F(StickNotThere, TransferLeerenEmptiesTheTableWhenRetried) {
    plug_in_at_the_error_box();
    start_screen();
    object_form("12345", "001", "n", "n", "a", "\\transfer");
    view().script().form().click("Transfer leeren").click("OK");
    view().script().form().keys("j").key(kKeyEnter);
    view().script().box().keys("w");
    next_object("n");
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(view().boxes().size(), 2u);
    EXPECT_EQ(view().boxes()[0].lines.at(0), stick_missing());
    EXPECT_EQ(record_count("A:\\transfer\\xkdobjekt"), 0);
}

}  // namespace
}  // namespace e2e
