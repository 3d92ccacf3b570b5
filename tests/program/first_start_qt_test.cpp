// The first start on a workstation without an installation, in the Qt view: what the form
// says, and each way on (end, demo installation, an existing installation, the drive
// letters), with what each makes or writes and nothing else.
#include "dbf/mount_kind.h"
#include "program/first_start.h"
#include "setup_qt_fixture.h"
#include "support/forced_mounts.h"
#include "tables/installation.h"

namespace setup_test {
namespace {

using FirstStartQt = SetupQt;

TEST_F(FirstStartQt, SaysWhereDriveCPointsAndEndsWithoutMakingAnything) {
    for (const bool by_esc : {false, true}) {
        std::string said;
        on_form("Beenden", [&](kit::qt::FormWindow* f) {
            said = texts(f);
            if (by_esc)
                QTest::keyClick(f, Qt::Key_Escape);
            else
                click(f, "Beenden");
        });
        EXPECT_FALSE(program::first_start());
        EXPECT_EQ(said.substr(0, said.find("Wie soll")),
                  "Es wurde keine Installation gefunden.\n"
                  "Laufwerk C: zeigt auf den Ordner " + (root / "c").string() + ";\n"
                  "diesen Ordner gibt es nicht.\n");
        EXPECT_FALSE(fs::exists(root)) << "the data root was made";
    }
}

TEST_F(FirstStartQt, SetsUpADemoInstallationWhereDriveCPoints) {
    on_form("Demo-Installation anlegen", [](kit::qt::FormWindow* f) { click(f, "Demo-Installation anlegen"); });
    on_box();
    EXPECT_TRUE(program::first_start());
    ASSERT_EQ(box_texts.size(), 1u);
    EXPECT_EQ(box_texts[0].rfind("Die Demo-Installation ist angelegt.", 0), 0u) << box_texts[0];
    EXPECT_TRUE(program::installation_found());
    EXPECT_TRUE(fs::exists(root / "c" / "qor" / "geraete.dbf"));
    EXPECT_FALSE(fs::exists(root / "drives.conf"));
}

// The folder typed is checked as it is left: one without an installation, one on a mount
// where tables may not lie; then the installation's qor folder itself, whose parent drive C
// is pointed at, the comment of drives.conf kept.
TEST_F(FirstStartQt, PointsDriveCAtAnExistingInstallationAfterRefusingOthers) {
    const fs::path server = elsewhere / "server";
    fs::create_directories(server / "QOR");
    std::ofstream(server / "QOR" / "GERAETE.DBF") << "x";
    const fs::path fuse = elsewhere / "fuse";
    fs::create_directories(fuse / "qor");
    std::ofstream(fuse / "qor" / "geraete.dbf") << "x";
    test::ForcedMounts mounts;
    mounts.force(fuse, "fuse.sshfs");
    fs::create_directories(root);
    std::ofstream(root / "drives.conf") << "# Arbeitsplatz 3\n";

    on_form("Vorhandene Installation wählen", [](kit::qt::FormWindow* f) {
        click(f, "Vorhandene Installation wählen");
    });
    on_form("erststart_ordner", [&](kit::qt::FormWindow* f) {
        retype(f, "erststart_ordner", elsewhere.string());
        click(f, "Übernehmen");
    });
    on_box();
    on_form("erststart_ordner", [&](kit::qt::FormWindow* f) {
        retype(f, "erststart_ordner", fuse.string());
        QTest::keyClick(widget(f, "erststart_ordner"), Qt::Key_Tab);
    });
    on_box();
    on_form("erststart_ordner", [&](kit::qt::FormWindow* f) {
        retype(f, "erststart_ordner", (server / "QOR").string() + "/");
        click(f, "Übernehmen");
    });
    EXPECT_TRUE(program::first_start());

    ASSERT_EQ(box_texts.size(), 2u);
    EXPECT_EQ(box_texts[0], "In " + elsewhere.string() +
                                " liegt keine Installation: dort fehlt der Ordner qor mit der Gerätetabelle geraete.dbf.");
    EXPECT_NE(box_texts[1].find("fuse.sshfs"), std::string::npos) << box_texts[1];
    EXPECT_NE(box_texts[1].find("Abhilfe: die Freigabe mit dem SMB-Client des Kernels einbinden"), std::string::npos)
        << box_texts[1];
    EXPECT_EQ(slurp(root / "drives.conf"), "# Arbeitsplatz 3\nC = " + server.string() + "\n");
    EXPECT_EQ(os::drive_path('C'), server);
    EXPECT_EQ(tree(root), std::vector<std::string>{"drives.conf"});
}

TEST_F(FirstStartQt, GoesOnOnceTheDriveLettersPointDriveCAtAnInstallation) {
    tables::set_up_installation('S', [](const std::string&) {});  // the server's drive, under the root
    const fs::path share = root / "s";
    on_form("Laufwerke einrichten", [](kit::qt::FormWindow* f) { click(f, "Laufwerke einrichten"); });
    on_form("lwordner_C", [&](kit::qt::FormWindow* f) {
        retype(f, "lwordner_C", share.string());
        click(f, "Speichern");
    });
    EXPECT_TRUE(program::first_start());
    EXPECT_EQ(slurp(root / "drives.conf"), "C = " + share.string() + "\n");
}

}  // namespace
}  // namespace setup_test
