// The whole start of the program (APPSYS and MAIN) in the scripted view, up to the start
// screen: settings, device table check, main window, screen-resolution tool, start screen;
// and the first start before it where drive C holds no installation.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "dbf/xbase.h"
#include "frame/installation.h"
#include "kit/error_box.h"
#include "kit/keys.h"
#include "os/error_handler.h"
#include "program/appsys_main.h"
#include "program/first_start.h"
#include "runtime/dates.h"
#include "runtime/settings.h"
#include "runtime/text.h"

namespace {

class Start : public test::Installation {
protected:
    void SetUp() override {
        test::Installation::SetUp();
        device_table();
    }
    // Runs the program as the platform's start-up does; the result is the exit code.
    int run() {
        return os::run_program([] {
            program::APPSYS();
            program::MAIN();
        });
    }
    double num(const char* n) { return rt::mvar(n).num(); }
    std::string text(const char* n) { return rt::mvar(n).text(); }
};

TEST_F(Start, CancelledStartScreenEndsTheRunWithTheStartValuesSet) {
    view.script().form().key(kit::kKeyEsc);
    EXPECT_EQ(run(), 0);
    // Start values after a normal start.
    EXPECT_EQ(num("winx"), 1400);
    EXPECT_EQ(num("winy"), 800);
    EXPECT_EQ(num("wrow"), 40);
    EXPECT_EQ(num("wcol"), 200);
    EXPECT_EQ(num("netdf"), 10);
    EXPECT_EQ(num("locktime"), 10);
    EXPECT_EQ(num("auswahl"), 1);
    EXPECT_FALSE(rt::mvar("esca").truthy());
    EXPECT_EQ(text("wnr"), "S9999   ");
    EXPECT_EQ(text("version"), "8.0.001");
    EXPECT_EQ(text("stand"), "25.01.22");
    EXPECT_EQ(text("expfad"), "\\qor\\");
    EXPECT_EQ(text("plwdf"), "C");
    EXPECT_EQ(text("textfont"), "10.Verdeana");
    EXPECT_EQ(text("titelzeile"), "QOR Service - Anlagenerfassung  ");
    EXPECT_EQ(num("hz"), -0.15);
    EXPECT_TRUE(rt::mvar("bs1280").truthy());
    EXPECT_FALSE(rt::mvar("lStatus").truthy());
    EXPECT_FALSE(rt::mvar("wz").truthy());
    EXPECT_FALSE(rt::mvar("oBrowse").truthy());
    EXPECT_EQ(rt::settings().date_format, "dd.mm.yy");
    EXPECT_EQ(rt::settings().epoch, 1950);
    EXPECT_FALSE(rt::settings().exclusive);
    EXPECT_FALSE(rt::settings().exact);
    EXPECT_TRUE(rt::settings().deleted);
    // Two-digit years: 49 is 2049, 50 is 1950.
    EXPECT_EQ(rt::YEAR(rt::CTOD("01.01.49")), 2049);
    EXPECT_EQ(rt::YEAR(rt::CTOD("01.01.50")), 1950);
    EXPECT_EQ(rt::DTOC(rt::make_date(2026, 3, 4)), "04.03.26");

    // The main window with its 157-character title, then the start screen.
    ASSERT_EQ(view.windows().size(), 1u);
    EXPECT_EQ(view.windows()[0].size(), 157u);
    EXPECT_EQ(view.windows()[0], rt::SPACE(63) + "QOR Anlagenerfassung" + rt::SPACE(40) + "Version 8.0.001" +
                                     rt::SPACE(7) + "25.01.22" + rt::SPACE(4));
    ASSERT_EQ(view.forms().size(), 1u);
    const kit::FormState& s = view.forms()[0].opened;
    EXPECT_EQ(s.title, "QOR Service - Anlagenerfassung  ");
    EXPECT_FALSE(s.fit);
    ASSERT_EQ(s.entries.size(), 7u);
    EXPECT_EQ(s.entries[1].text, "Q O R    Anlagenerfassung");
    EXPECT_EQ(s.entries[1].font, "64.Arial");
    EXPECT_EQ(s.entries[2].text, "Freier Speicher: ");
    EXPECT_EQ(s.entries[3].text.size(), 10u);
    EXPECT_EQ(s.entries[3].text.substr(7), std::string(3, rt::kHardBlank));
    EXPECT_EQ(s.entries[4].text, "MB" + std::string(3, rt::kHardBlank));
    EXPECT_EQ(s.entries[5].text, "Bearbeitungsdatum   ");
    EXPECT_EQ(s.entries[6].row, 34 - 0.15);
    EXPECT_EQ(s.entries[6].col, 67);
    // Nothing was opened for the object loop.
    EXPECT_EQ(db::ALIAS(29), "");
}

TEST_F(Start, AFieldOfTheSelectedTableHidesTheSettingOfThatName) {
    view.script().form().key(kit::kKeyEsc);
    EXPECT_EQ(run(), 0);
    db::DBCREATE("C:\\qor\\kdfiko1", {{"MUSTLESE", 'C', 1, 0}});
    db::DBSELECTAREA(34);
    db::DBUSEAREA(false, "", "C:\\qor\\kdfiko1", "kdfiko1", true);
    db::DBAPPEND();
    db::fput("MUSTLESE", "J");
    EXPECT_EQ(rt::get("mustlese").text(), "J");
    EXPECT_FALSE(rt::get("m->mustlese").truthy());
    db::DBSELECTAREA(1);
    EXPECT_FALSE(rt::get("mustlese").truthy());
}

TEST_F(Start, HeldDeviceTableLeadsToThePromptAndLeavesTheCancelFlag) {
    test::OtherProgram other([] {
        db::DBSELECTAREA(1);
        db::DBUSEAREA(false, "", "C:\\qor\\geraete", "geraete", false);
    });
    view.script().form().keys("n").key(kit::kKeyEnter);  // the lock prompt
    view.script().form().key(kit::kKeyEsc);               // the start screen
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(view.forms().size(), 2u);
    EXPECT_EQ(view.forms()[0].opened.title, "Netzwerkmeldung             ");
    EXPECT_TRUE(rt::mvar("esca").truthy());
    EXPECT_FALSE(rt::mvar("auswahl").truthy());  // VARINIT stopped early
    EXPECT_EQ(view.forms()[1].opened.entries.size(), 7u);
}

TEST_F(Start, MissingDeviceIndexIsReportedAtStart) {
    for (auto& e : std::filesystem::directory_iterator(root / "c" / "qor"))
        if (rt::UPPER(e.path().extension().string()) == ".NTX") std::filesystem::remove(e.path());
    // The box waits wz, which no procedure sets: it stays until the user closes it.
    view.script().box().key(kit::kKeyEnter);
    view.script().form().key(kit::kKeyEsc);
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(view.boxes().size(), 1u);
    EXPECT_EQ(view.boxes()[0].lines.at(1), "Index(e) \\qor\\geraete der Datei geraete nicht vorhanden    ");
    EXPECT_TRUE(rt::mvar("esca").truthy());
}

TEST_F(Start, MissingDeviceTableShowsTheErrorBoxAndEndsWithCodeOne) {
    std::filesystem::remove(root / "c" / "qor" / "GERAETE.DBF");
    std::filesystem::remove(root / "c" / "qor" / "geraete.dbf");
    kit::install_error_presenter();
    view.script().box().key(kit::kKeyEsc);
    EXPECT_EQ(run(), 1);
    os::set_error_presenter(nullptr);
    ASSERT_EQ(view.boxes().size(), 1u);
    EXPECT_NE(view.boxes()[0].lines.at(0).find("geraete"), std::string::npos) << view.boxes()[0].lines.at(0);
    EXPECT_TRUE(std::filesystem::exists(os::error_log_path()));
    EXPECT_TRUE(view.forms().empty());  // no start screen
}

TEST_F(Start, ScreenResolutionToolRunsWithTheArgumentsOfTheUserTable) {
    // The tool records its arguments.
    std::filesystem::path out = root / "setres-args";
    std::filesystem::path tool = root / "c" / "qor" / "setres.exe";
    std::ofstream(tool) << "#!/bin/sh\nprintf '%s|' \"$@\" > '" << out.string() << "'\n";
    chmod(tool.c_str(), 0755);
    db::DBCREATE("C:\\qor\\user", {{"V725", 'C', 40, 0}});
    db::DBSELECTAREA(1);
    db::DBUSEAREA(false, "", "C:\\qor\\user", "user", false);
    db::DBAPPEND();
    db::fput("V725", "  ja,1024 768,x");
    db::DBCLOSEAREA();
    view.script().form().key(kit::kKeyEsc);
    EXPECT_EQ(run(), 0);
    std::ifstream in(out);
    std::string args((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(args, "1024|768|");
}

TEST_F(Start, WithoutTheToolTheUserTableIsNotTouched) {
    db::DBCREATE("C:\\qor\\user", {{"V725", 'C', 40, 0}});
    // Held exclusively by another program: touching it would bring up the lock prompt.
    test::OtherProgram other([] {
        db::DBSELECTAREA(1);
        db::DBUSEAREA(false, "", "C:\\qor\\user", "user", false);
    });
    view.script().form().key(kit::kKeyEsc);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(view.forms().size(), 1u);
}

TEST_F(Start, F1OnTheStartScreenAsksForItsFormNumber) {
    // No help table in this installation: F1 tells so and the start screen stays.
    view.script().form().key(kit::kKeyF1).key(kit::kKeyEsc);
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(view.boxes().size(), 1u);
    EXPECT_EQ(view.boxes()[0].lines.at(0), rt::SPACE(80) + "S9999   " + rt::SPACE(3));
}

// The program's start-up as main() runs it: the first start, then APPSYS and MAIN.
int run_from_first_start() {
    return os::run_program([] {
        if (!program::first_start()) return;
        program::APPSYS();
        program::MAIN();
    });
}

using FirstStartRun = test::Installation;

TEST_F(FirstStartRun, TheDemoInstallationLeadsOnToTheStartScreen) {
    view.script().form().click("Demo-Installation anlegen");
    view.script().box().key(kit::kKeyEnter);
    view.script().form().key(kit::kKeyEsc);  // the start screen
    EXPECT_EQ(run_from_first_start(), 0);
    EXPECT_EQ(view.steps_left(), 0u);
    ASSERT_EQ(view.forms().size(), 2u);
    EXPECT_EQ(view.forms()[0].opened.title, "QOR Anlagenerfassung - Erster Start");
    EXPECT_EQ(view.forms()[1].opened.title, "QOR Service - Anlagenerfassung  ");
    EXPECT_EQ(rt::mvar("wnr").text(), "S9999   ");
    EXPECT_TRUE(std::filesystem::exists(root / "c" / "qor" / "exkdobjekt.dbf"));
}

TEST_F(FirstStartRun, EndingTheFirstStartEndsTheRunBeforeMain) {
    view.script().form().click("Beenden");
    EXPECT_EQ(run_from_first_start(), 0);
    EXPECT_EQ(view.forms().size(), 1u);
    EXPECT_TRUE(view.windows().empty()) << "the main window was opened";
    EXPECT_TRUE(std::filesystem::is_empty(root / "c"));
}

}  // namespace
