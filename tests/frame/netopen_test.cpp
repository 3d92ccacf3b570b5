// NETOPEN and INDEXIST on real tables: the alias, the index check, and the retries and
// lock prompts against a second process that holds the table.
#include <gtest/gtest.h>

#include "dbf/xbase.h"
#include "frame/netmelde.h"
#include "frame/netopen.h"
#include "kit/keys.h"
#include "runtime/text.h"
#include "frame/installation.h"

namespace {

class Netopen : public test::Installation {
protected:
    void SetUp() override {
        test::Installation::SetUp();
        table_access_settings();
        device_table();
    }
    std::string first_box_line(std::size_t i) const {
        return view.boxes().empty() || view.boxes()[0].lines.size() <= i ? "" : view.boxes()[0].lines[i];
    }
};

TEST_F(Netopen, OpensIntoTheSelectedAreaWithItsIndex) {
    db::DBSELECTAREA(86);
    EXPECT_TRUE(frame::NETOPEN("geraete", "S", 1, 10, "\\qor\\", {"geraete"}));
    EXPECT_EQ(db::SELECT(), 86);
    EXPECT_EQ(db::ALIAS(), "GERAETE");
    EXPECT_FALSE(rt::mvar("esca").truthy());
    EXPECT_TRUE(view.boxes().empty());
    // NETOPEN closes what the area held first.
    EXPECT_TRUE(frame::NETOPEN("geraete", "R", 0, 10, "\\qor\\"));
    EXPECT_EQ(db::ALIAS(), "GERAETE");
}

// The table opened is the file the caller resolved and checked, even when by then its name
// would find another one (a file whose case matches exactly, made in between).
TEST_F(Netopen, ResolvedTableIsTheFileOpened) {
    const os::ResolvedPath table("C:\\QOR\\Geraete.dbf");
    db::DBCREATE("C:\\qor\\anders", {{"ANDERS", 'C', 5, 0}});
    std::filesystem::copy_file(root / "c" / "qor" / "anders.dbf", root / "c" / "qor" / "Geraete.dbf");
    ASSERT_NE(os::resolve(table.dos), table.path);
    db::DBSELECTAREA(86);
    EXPECT_TRUE(frame::NETOPEN(table, "geraete", "S", 1, 10, {"geraete"}));
    EXPECT_EQ(db::ALIAS(), "GERAETE");
    EXPECT_GT(db::FIELDPOS("TITEL"), 0);
    EXPECT_EQ(db::ORDCOUNT(), 1);
    EXPECT_FALSE(rt::mvar("esca").truthy());
}

// Its index is looked up in the folder the table was found in, even when by then the index's
// written name would find another folder (one whose case matches exactly, made in between).
TEST_F(Netopen, IndexOfAResolvedTableComesFromTheTablesFolder) {
    const os::ResolvedPath table("C:\\QOR\\geraete.dbf");
    std::filesystem::create_directories(root / "c" / "QOR");
    touch(root / "c" / "QOR" / "geraete.ntx", "kein Index");
    ASSERT_NE(os::resolve("C:\\QOR\\geraete.ntx").parent_path(), table.path.parent_path());
    db::DBSELECTAREA(86);
    EXPECT_TRUE(frame::NETOPEN(table, "geraete", "S", 1, 10, {"geraete"}));
    EXPECT_EQ(db::ORDCOUNT(), 1);
    EXPECT_FALSE(rt::mvar("esca").truthy());
    EXPECT_TRUE(view.boxes().empty());
}

TEST_F(Netopen, TableNameWithLeadingDigitOpensUnderTheKAlias) {
    db::DBCREATE("C:\\qor\\1abc", {{"A", 'C', 1, 0}});
    view.script().box().key(kit::kKeyEnter);
    db::DBSELECTAREA(5);
    EXPECT_TRUE(frame::NETOPEN("1abc", "E", 1, 10, "\\qor\\", {"1abc"}));
    EXPECT_EQ(db::ALIAS(), "K1ABC");
    // The index message names the alias.
    EXPECT_EQ(first_box_line(1), "Index(e) \\qor\\1abc der Datei K1abc nicht vorhanden    ");
}

TEST_F(Netopen, MissingIndexIsReportedAndLeavesTheTableOpen) {
    std::filesystem::remove(root / "c" / "qor" / "GERAETE.NTX");
    std::filesystem::remove(root / "c" / "qor" / "geraete.ntx");
    view.script().box().key(kit::kKeyEnter);  // wz: the box stays until it is closed
    db::DBSELECTAREA(86);
    EXPECT_TRUE(frame::NETOPEN("geraete", "S", 1, 10, "\\qor\\", {"geraete"}));
    EXPECT_TRUE(db::USED());
    EXPECT_TRUE(rt::mvar("esca").truthy());
    EXPECT_EQ(rt::mvar("wnr").text(), "S9000    ");
    ASSERT_EQ(view.boxes().size(), 1u);
    EXPECT_EQ(first_box_line(0), rt::SPACE(80) + "S9000    " + rt::SPACE(3));
    EXPECT_EQ(first_box_line(1), "Index(e) \\qor\\geraete der Datei geraete nicht vorhanden    ");
    EXPECT_EQ(first_box_line(2), "Reorganisation aufrufen    ");
}

TEST_F(Netopen, MissingIndexWithoutIndexCheckSetsOnlyTheCancelFlag) {
    rt::assign("indpruef", false);
    db::DBSELECTAREA(86);
    EXPECT_TRUE(frame::NETOPEN("geraete", "S", 2, 10, "\\qor\\", {"geraete", "fehlt"}));
    EXPECT_TRUE(view.boxes().empty());
    EXPECT_TRUE(rt::mvar("esca").truthy());
    EXPECT_TRUE(db::USED());
}

TEST_F(Netopen, IndexCountOutsideOneToElevenSetsNoIndex) {
    db::DBSELECTAREA(86);
    EXPECT_TRUE(frame::NETOPEN("geraete", "S", 12, 10, "\\qor\\", {"fehlt"}));
    EXPECT_FALSE(rt::mvar("esca").truthy());
    EXPECT_TRUE(view.boxes().empty());
}

TEST_F(Netopen, TenthAndEleventhIndexComeFromTheCallersVariables) {
    rt::Frame caller("CALLER");
    rt::PRIVATE("index10", "geraete");
    rt::PRIVATE("index11", "geraete");
    std::vector<std::string> nine(9, "geraete");
    db::DBSELECTAREA(86);
    EXPECT_TRUE(frame::NETOPEN("geraete", "S", 11, 10, "\\qor\\", nine));
    EXPECT_FALSE(rt::mvar("esca").truthy());
    EXPECT_EQ(rt::mvar("index10").text(), "\\qor\\geraete");
    EXPECT_EQ(rt::mvar("index11").text(), "\\qor\\geraete");
}

TEST_F(Netopen, HeldTableIsTriedTenTimesThenPromptedUntilTheUserGivesUp) {
    test::OtherProgram other([] {
        db::DBSELECTAREA(1);
        db::DBUSEAREA(false, "", "C:\\qor\\geraete", "geraete", false);
        if (db::NETERR()) throw 1;
    });
    view.script().form().key(kit::kKeyEnter);   // first prompt: J stands, try again
    view.script().form().keys("n").key(kit::kKeyEnter);  // second prompt: give up
    db::DBSELECTAREA(86);
    double start = view.clock();
    EXPECT_FALSE(frame::NETOPEN("geraete", "S", 1, 10, "\\qor\\", {"geraete"}));
    EXPECT_TRUE(rt::mvar("esca").truthy());
    EXPECT_FALSE(db::USED());
    EXPECT_EQ(db::SELECT(), 86);
    ASSERT_EQ(view.forms().size(), 2u);
    // Twenty refused tries half a second apart, ten before each prompt.
    EXPECT_NEAR(view.clock() - start, 10.0, 0.01);
    const kit::FormState& prompt = view.forms()[0].opened;
    EXPECT_EQ(prompt.title, "Netzwerkmeldung             ");
    ASSERT_GE(prompt.entries.size(), 5u);
    EXPECT_EQ(prompt.entries[0].text, "S9002    ");
    EXPECT_EQ(prompt.entries[1].text, "Datei geraete von einer anderen Anwendung im Netz gesperrt");
    EXPECT_EQ(rt::mvar("wnr").text(), "S9002    ");
    EXPECT_EQ(rt::mvar("titelzeile").text(), "Netzwerkmeldung             ");
    // From the first refused try of each round to its prompt, a notice names the table.
    ASSERT_EQ(view.notices().size(), 2u);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(view.notices()[round].line, "Warte auf Datei geraete - von einem anderen Programm belegt ...");
        EXPECT_NEAR(view.notices()[round].came - start, 5.0 * round, 0.01);
        EXPECT_NEAR(view.notices()[round].went - start, 5.0 * (round + 1), 0.01);
    }
}

struct PromptCase {
    const char* name;
    std::function<void(kit::scripted::Script&)> play;
    bool result;
};

TEST_F(Netopen, LockPromptAnswers) {
    const PromptCase cases[] = {
        {"Enter on J", [](auto& s) { s.form().key(kit::kKeyEnter); }, true},
        {"n", [](auto& s) { s.form().keys("n").key(kit::kKeyEnter); }, false},
        {"Esc on J", [](auto& s) { s.form().key(kit::kKeyEsc); }, false},
        {"x refused, then J", [](auto& s) { s.form().keys("x").key(kit::kKeyEnter).key(kit::kKeyHome).keys("j").key(kit::kKeyEnter); },
         true},
    };
    for (const auto& c : cases) {
        kit::scripted::ScriptedView v;
        kit::set_view(&v);
        c.play(v.script());
        rt::assign("esca", !c.result);
        EXPECT_EQ(frame::NETMELDE("J", "Satz in geraete"), c.result) << c.name;
        EXPECT_EQ(rt::mvar("esca").truthy(), !c.result) << c.name;
        EXPECT_EQ(v.forms().size(), 1u) << c.name;
        EXPECT_EQ(v.steps_left(), 0u) << c.name;
        kit::set_view(&view);
    }
}

}  // namespace
