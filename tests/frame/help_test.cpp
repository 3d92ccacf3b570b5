// F1: the help table lookup, the document it chooses and what happens when the table or
// the folder is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "dbf/xbase.h"
#include "frame/help.h"
#include "runtime/cp850.h"
#include "runtime/text.h"
#include "frame/installation.h"

namespace {

class Help : public test::Installation {
protected:
    std::vector<std::filesystem::path> shown;

    void SetUp() override {
        test::Installation::SetUp();
        table_access_settings();
        frame::set_help_viewer([this](const std::filesystem::path& p) {
            shown.push_back(p);
            return true;
        });
        std::filesystem::create_directories(root / "c" / "qor");
        db::DBCREATE("C:\\qor\\whelp", {{"FORMNR", 'C', 10, 0}, {"PDF", 'C', 40, 0}});
        db::DBSELECTAREA(1);
        db::DBUSEAREA(false, "", "C:\\qor\\whelp", "whelp", false);
        for (auto [nr, pdf] : {std::pair{"S9999", "Start"}, {"EX0022", "X17"}, {"EX021", "Objekt"}}) {
            db::DBAPPEND();
            db::fput("FORMNR", nr);
            db::fput("PDF", pdf);
        }
        db::DBCREATEINDEX("C:\\qor\\whelp", "FORMNR");
        db::DBCLOSEAREA();
        for (const char* f : {"S9999.pdf", "X17.pdf", "EX021.pdf", "Objekt.pdf", "Start.pdf"}) touch(root / "c" / "qor" / f);
    }
    std::string shown_name(std::size_t i = 0) const {
        return shown.size() > i ? shown[i].filename().string() : std::string("(nichts)");
    }
};

TEST_F(Help, DocumentChoice) {
    struct Case {
        const char* wnr;
        const char* document;
    };
    const Case cases[] = {
        // Record found but no EX0022.pdf in the folder: the fallback, not X17.
        {"EX0022  ", "S9999.pdf"},
        // Record found and EX021.pdf exists: the record's document.
        {"EX021", "Objekt.pdf"},
        {"S9999   ", "Start.pdf"},
        {"S0815   ", "S9999.pdf"},
    };
    for (const auto& c : cases) {
        shown.clear();
        rt::assign("wnr", c.wnr);
        EXPECT_TRUE(frame::HELPME());
        EXPECT_EQ(shown_name(), c.document) << c.wnr;
    }
}

TEST_F(Help, RecordDocumentIsTakenEvenWhenItsFileIsMissing) {
    touch(root / "c" / "qor" / "EX0022.pdf");
    rt::assign("wnr", "EX0022  ");
    EXPECT_TRUE(frame::HELPME());
    // X17.pdf exists; the lookup names it.
    EXPECT_EQ(shown_name(), "X17.pdf");
    std::filesystem::remove(root / "c" / "qor" / "X17.pdf");
    EXPECT_TRUE(frame::HELPME());
    EXPECT_EQ(shown.size(), 1u);  // nothing to show: a short message instead
    ASSERT_EQ(view.boxes().size(), 1u);
    EXPECT_EQ(view.boxes()[0].lines.at(1), "Hilfedokument X17.pdf nicht vorhanden");
    // and where it was looked for, as the user knows the folder and where it lies here
    EXPECT_EQ(view.boxes()[0].lines.at(2),
              "Gesucht im Ordner C:\\qor\\ (" + rt::from_utf8((root / "c" / "qor").string()) + ")");
}

// The document is there but no program shows it (xdg-open missing, or it finds no program
// for PDF files and fails): a box names the document and its folder. Through the default
// viewer, with a PATH of a test folder.
TEST_F(Help, DocumentNoProgramCanShowIsNamedInABox) {
    struct Case {
        const char* what;
        const char* xdg_open;  // the script, or null for none on the PATH
        bool shown;
    };
    const std::filesystem::path bin = root / "bin";
    const std::string path_before = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", bin.c_str(), 1);
    frame::set_help_viewer(nullptr);
    for (const Case& c : {Case{"no xdg-open", nullptr, false},
                          Case{"xdg-open finds no program", "#!/bin/sh\nexit 3\n", false},
                          Case{"xdg-open shows it", "#!/bin/sh\necho \"$1\" > \"$0.arg\"\n", true}}) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(bin);
        std::filesystem::create_directories(bin);
        if (c.xdg_open) {
            std::ofstream(bin / "xdg-open") << c.xdg_open;
            std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
        }
        const std::size_t boxes = view.boxes().size();
        rt::assign("wnr", "S9999   ");
        EXPECT_TRUE(frame::HELPME());
        if (c.shown) {
            EXPECT_EQ(view.boxes().size(), boxes);
            std::ifstream arg(bin / "xdg-open.arg");
            std::string line;
            std::getline(arg, line);
            EXPECT_EQ(line, (root / "c" / "qor" / "Start.pdf").string());
        } else {
            ASSERT_EQ(view.boxes().size(), boxes + 1);
            const auto& lines = view.boxes().back().lines;
            ASSERT_EQ(lines.size(), 4u);
            EXPECT_EQ(lines[1], "Hilfedokument Start.pdf kann nicht angezeigt werden:");
            EXPECT_EQ(lines[3], "Das Dokument liegt im Ordner C:\\qor\\ (" +
                                    rt::from_utf8((root / "c" / "qor").string()) + ")");
        }
    }
    setenv("PATH", path_before.c_str(), 1);
}

TEST_F(Help, OpensTheTableOnceAndKeepsTheSelectedArea) {
    rt::assign("wnr", "S9999   ");
    db::DBSELECTAREA(12);
    EXPECT_TRUE(frame::HELPME());
    EXPECT_EQ(db::SELECT(), 12);
    EXPECT_EQ(db::ALIAS(92), "WHELP");
    // The second F1 finds the table open: the file is not needed again.
    for (const char* f : {"whelp.dbf", "whelp.ntx"}) std::filesystem::remove(root / "c" / "qor" / f);
    EXPECT_TRUE(frame::HELPME());
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_TRUE(view.boxes().empty());
}

TEST_F(Help, HelpFolderFromThePathVariableWhenSet) {
    EXPECT_EQ(frame::help_folder(), "C:\\qor\\");
    rt::PUBLIC("hilfenpfad", "D:\\hilfe\\");
    EXPECT_EQ(frame::help_folder(), "D:\\hilfe\\");
    rt::assign("hilfenpfad", "   ");
    EXPECT_EQ(frame::help_folder(), "C:\\qor\\");
}

TEST_F(Help, MissingTableGivesAMessageAndKeepsTheRunGoing) {
    rt::PUBLIC("hilfenpfad", "C:\\nirgends\\");
    rt::assign("wnr", "S9999   ");
    db::DBSELECTAREA(12);
    EXPECT_TRUE(frame::HELPME());
    EXPECT_EQ(db::SELECT(), 12);
    EXPECT_FALSE(db::ALIAS(92) != "");
    ASSERT_EQ(view.boxes().size(), 1u);
    EXPECT_EQ(view.boxes()[0].lines.at(1), "Hilfe nicht verfügbar: C:\\nirgends\\whelp fehlt"_cp);
    EXPECT_TRUE(shown.empty());
}

TEST_F(Help, DamagedTableGivesAMessage) {
    std::ofstream(root / "c" / "qor" / "whelp.dbf", std::ios::trunc) << "kaputt";
    rt::assign("wnr", "S9999   ");
    EXPECT_TRUE(frame::HELPME());
    EXPECT_EQ(view.boxes().size(), 1u);
    EXPECT_TRUE(shown.empty());
}

TEST_F(Help, FhelpDoesNothing) {
    rt::assign("wnr", "S9999   ");
    EXPECT_TRUE(frame::FHELP("EX021"));
    EXPECT_TRUE(frame::FHELP());
    EXPECT_EQ(rt::mvar("wnr").text(), "S9999   ");
}

}  // namespace
