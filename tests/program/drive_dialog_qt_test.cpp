// The form of the drive letters in the Qt view: the letters it lists, what it refuses and
// says at once, and drives.conf written with the changed letters alone.
#include "program/drive_dialog.h"
#include "runtime/text.h"
#include "setup_qt_fixture.h"
#include "support/forced_mounts.h"

namespace setup_test {
namespace {

class DriveDialogQt : public SetupQt {
protected:
    fs::path stick = elsewhere / "stick";  // not plugged in
    fs::path share = elsewhere / "share";
    std::string conf;

    void SetUp() override {
        SetupQt::SetUp();
        fs::create_directories(root / "c");
        fs::create_directories(root / "e");
        fs::create_directories(share);
        conf = "# Laufwerke von Arbeitsplatz 3\n"
               "A = " + stick.string() + " removable\n"
               "\n"
               "S = " + share.string() + "\n"
               "B =\n";
        std::ofstream(root / "drives.conf") << conf;
        os::init_drives(root);
    }
};

TEST_F(DriveDialogQt, ListsEachLetterWithItsFolderItsMarkAndHowItStands) {
    std::vector<std::string> rows;
    on_form("lwordner_C", [&](kit::qt::FormWindow* f) {
        for (const char* l : {"A", "B", "C", "E", "S"}) {
            const std::string k = std::string("_") + l;
            rows.push_back(std::string(l) + ": " + shows(f, "lwordner" + k) + " | " + shows(f, "lwwechsel" + k) +
                           " | " + rt::TRIM(e2e::next_to(f->state(), e2e::entry(f->state(), "lwordner" + k), 1).text));
        }
        click(f, "Abbrechen");
    });
    EXPECT_FALSE(program::drive_dialog());
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "A: " + stick.string() + " | J | nicht eingesteckt",
                        "B:  | N | ohne Ordner",
                        "C: " + (root / "c").string() + " | N | vorhanden",
                        "E: " + (root / "e").string() + " | N | vorhanden",
                        "S: " + share.string() + " | N | vorhanden",
                    }));
    EXPECT_EQ(slurp(root / "drives.conf"), conf);
}

// A letter whose mark alone changes keeps its folder as drives.conf has it: relative, and
// with characters the program's code page lacks.
TEST_F(DriveDialogQt, WritesTheChangedLettersAndKeepsEveryOtherLine) {
    const fs::path server = elsewhere / "server c";
    fs::create_directories(server);
    fs::create_directories(root / "relativ" / "łódź");
    std::ofstream(root / "drives.conf", std::ios::app) << "R = relativ/łódź removable\n";
    os::init_drives(root);
    // one input a step, each typed once the form has taken the one before
    const std::pair<std::string, std::string> typed[] = {
        {"lwordner_C", server.string() + "/"},
        {"lwwechsel_S", "n"},  // as it was
        {"lwwechsel_R", "n"},
        {"lwbuchstabe_neu", "f"},
        {"lwwechsel_neu", "j"},
        {"lwordner_neu", (elsewhere / "usb").string()},
    };
    for (const auto& [input, text] : typed)
        on_form(input, [&input, &text](kit::qt::FormWindow* f) { retype(f, input, text); });
    on_form("Speichern", [](kit::qt::FormWindow* f) { click(f, "Speichern"); });
    EXPECT_TRUE(program::drive_dialog());
    EXPECT_EQ(slurp(root / "drives.conf"), conf + "R = relativ/łódź\n" + "C = " + server.string() + "\n" +
                                               "F = " + (elsewhere / "usb").string() + " removable\n");
    EXPECT_EQ(os::drive_path('C'), server);
    EXPECT_TRUE(os::drive_removable('F'));
    EXPECT_EQ(tree(root), (std::vector<std::string>{"c", "drives.conf", "e", "relativ", "relativ/łódź"}));
}

// Each refusal is said as the input is left, and the form stays; "Abbrechen" then writes
// nothing.
TEST_F(DriveDialogQt, RefusesFoldersThatCannotBeADrivesAtOnce) {
    std::ofstream(elsewhere / "eine Datei") << "x";
    const fs::path fuse = elsewhere / "fuse";
    fs::create_directories(fuse);
    test::ForcedMounts mounts;
    mounts.force(fuse, "fuse.smbnetfs");
    // Each bad value is typed, refused, and the input's value put back as it came.
    const std::string e_folder = (root / "e").string();
    struct Case {
        std::string input, typed, said, back;
    } cases[] = {
        {"lwordner_E", "", "Laufwerk E: Bitte einen Ordner angeben.", e_folder},
        {"lwordner_E", "daten/e", "Laufwerk E: Bitte den Ordner mit vollem Pfad angeben, beginnend mit /: daten/e",
         e_folder},
        {"lwordner_E", (elsewhere / "fehlt").string(),
         "Laufwerk E: Der Ordner " + (elsewhere / "fehlt").string() + " ist nicht vorhanden.", e_folder},
        {"lwordner_E", (elsewhere / "eine Datei").string(),
         "Laufwerk E: " + (elsewhere / "eine Datei").string() + " ist kein Ordner.", e_folder},
        {"lwordner_E", fuse.string(),
         "Laufwerk E: Der Ordner " + fuse.string() +
             " liegt auf einer Netzfreigabe (fuse.smbnetfs), deren Sperren nur auf diesem Rechner gelten: dort werden "
             "keine Tabellen geöffnet oder geschrieben. Abhilfe: die Freigabe mit dem SMB-Client des Kernels einbinden "
             "(mount -t cifs).",
         e_folder},
        // the stick is not plugged in: its folder may be missing only while it is removable
        {"lwwechsel_A", "N", "Laufwerk A: Der Ordner " + stick.string() + " ist nicht vorhanden.", "J"},
        {"lwbuchstabe_neu", "s", "Laufwerk S: steht schon in der Liste; sein Ordner wird dort geändert.", ""},
    };
    for (const Case& c : cases) {
        on_form(c.input, [&c](kit::qt::FormWindow* f) {
            retype(f, c.input, c.typed);
            QTest::keyClick(widget(f, c.input), Qt::Key_Tab);
        });
        on_box();
        on_form(c.input, [&c](kit::qt::FormWindow* f) {
            retype(f, c.input, c.back);
            QTest::keyClick(widget(f, c.input), Qt::Key_Tab);
        });
    }
    on_form("Abbrechen", [](kit::qt::FormWindow* f) { click(f, "Abbrechen"); });
    EXPECT_FALSE(program::drive_dialog());
    ASSERT_EQ(box_texts.size(), std::size(cases));
    for (std::size_t i = 0; i < box_texts.size(); ++i) EXPECT_EQ(box_texts[i], cases[i].said) << cases[i].typed;
    EXPECT_EQ(slurp(root / "drives.conf"), conf);
}

// A change is checked once more on "Speichern", wherever the focus is: a missing folder
// typed and the form saved at once is refused, and nothing is written.
TEST_F(DriveDialogQt, SavingChecksEveryChangedLetter) {
    on_form("lwordner_C", [&](kit::qt::FormWindow* f) {
        retype(f, "lwordner_S", (elsewhere / "fehlt").string());
        click(f, "Speichern");
    });
    on_box();
    on_form("Abbrechen", [](kit::qt::FormWindow* f) { click(f, "Abbrechen"); });
    EXPECT_FALSE(program::drive_dialog());
    ASSERT_EQ(box_texts.size(), 1u);
    EXPECT_EQ(box_texts[0], "Laufwerk S: Der Ordner " + (elsewhere / "fehlt").string() + " ist nicht vorhanden.");
    EXPECT_EQ(slurp(root / "drives.conf"), conf);
}

}  // namespace
}  // namespace setup_test
