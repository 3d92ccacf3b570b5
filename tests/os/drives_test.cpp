/*
 * os::resolve maps a DOS path to a path under the data root: a drive letter picks the drive's
 * folder, and each part is matched on disk without regard to case. An exact match wins, and parts
 * that are not found keep the case they were written in. Names in the program's code page match
 * UTF-8 names on disk. A relative path starts from the drive's current folder, and ".." stops at
 * the drive's root. A bad drive or a NUL in the path ends in an rt::Error, and drives.conf, read
 * by init_drives, can send a letter to any folder.
 */
#include "temp_root.h"

#include "os/drives.h"
#include "runtime/cp850.h"
#include "runtime/error.h"

namespace fs = std::filesystem;

TEST_F(TempRoot, WindowsPathsResolveWithoutRegardToCase) {
    touch(root / "c" / "qor" / "user.dbf");
    EXPECT_EQ(os::resolve("C:\\qor\\user.dbf"), root / "c" / "qor" / "user.dbf");
    EXPECT_EQ(os::resolve("C:\\QOR\\USER.DBF"), root / "c" / "qor" / "user.dbf");
    EXPECT_EQ(os::resolve("c:/Qor"), root / "c" / "qor");
    // No drive is given, so the current drive C is used, and the trailing backslash adds no empty
    // part.
    EXPECT_EQ(os::resolve("\\qor\\"), root / "c" / "qor");
}

TEST_F(TempRoot, ExactMatchWinsOverOtherCase) {
    touch(root / "c" / "Data" / "a.txt");
    touch(root / "c" / "data" / "a.txt");
    // Both Data and data exist; "data" matches one of them exactly, and then A.TXT finds a.txt
    // without regard to case.
    EXPECT_EQ(os::resolve("C:\\data\\A.TXT"), root / "c" / "data" / "a.txt");
    EXPECT_EQ(os::resolve("C:\\Data\\a.txt"), root / "c" / "Data" / "a.txt");
}

TEST_F(TempRoot, NewNamesKeepTheirCase) {
    fs::create_directories(root / "c" / "qor");
    // QOR matches the existing qor; Neu and Datei.DBF are not there, so they stay as written.
    EXPECT_EQ(os::resolve("C:\\QOR\\Neu\\Datei.DBF"), root / "c" / "qor" / "Neu" / "Datei.DBF");
}

// A file beside a resolved one comes from the same folder, found without regard to case or
// named as written when missing, and keeps the written name for the messages.
TEST_F(TempRoot, AFileBesideAResolvedOneIsInItsFolder) {
    touch(root / "c" / "qor" / "xkdobjekt.dbf");
    touch(root / "c" / "qor" / "XKDOBJEKT.NTX");
    // At this point only qor exists, so the table resolves into root/c/qor.
    const os::ResolvedPath table("C:\\QOR\\xkdobjekt.dbf");
    touch(root / "c" / "QOR" / "xkdobjekt.ntx");  // made later: the written folder now finds it
    const os::ResolvedPath index = os::beside(table, "xkdobjekt.ntx");
    // beside looks in the table's resolved folder qor and finds XKDOBJEKT.NTX there without regard
    // to case, not the exact-case file in QOR.
    EXPECT_EQ(index.path, root / "c" / "qor" / "XKDOBJEKT.NTX");
    // dos is the table's folder as it was written, followed by the name given to beside.
    EXPECT_EQ(index.dos, "C:\\QOR\\xkdobjekt.ntx");
    EXPECT_EQ(os::dos_name(index.path), "C:\\QOR\\xkdobjekt.ntx");
    EXPECT_EQ(os::beside(table, "Neu.dbt").path, root / "c" / "qor" / "Neu.dbt");
}

TEST_F(TempRoot, UmlautNamesAreUtf8OnDisk) {
    fs::create_directories(root / "c" / "Büro");
    // The DOS name is in the code page given by _cp; it matches the UTF-8 folder Büro, even though
    // it is upper case.
    EXPECT_EQ(os::resolve("C:\\BÜRO"_cp), root / "c" / "Büro");
}

TEST_F(TempRoot, RelativePathsUseTheDrivesCurrentFolder) {
    fs::create_directories(root / "c" / "qor" / "data");
    os::set_current_folder('C', "\\qor");
    EXPECT_EQ(os::resolve("data"), root / "c" / "qor" / "data");
    EXPECT_EQ(os::resolve("C:data"), root / "c" / "qor" / "data");
    // From \qor, ".." goes up to the drive's root and "qor" goes back in.
    EXPECT_EQ(os::resolve("..\\qor"), root / "c" / "qor");
}

TEST_F(TempRoot, DotDotNeverLeavesTheDrive) {
    // Each ".." at the root is dropped, so "\..\..\etc" becomes "\etc".
    EXPECT_EQ(os::parse_dos_path("C:\\..\\..\\etc").path, "\\etc");
    EXPECT_EQ(os::resolve("C:\\..\\..\\etc"), root / "c" / "etc");
}

TEST_F(TempRoot, StartsOnDriveCAtTheRoot) {
    EXPECT_EQ(os::current_drive(), 'C');
    EXPECT_EQ(os::current_folder('C'), "\\");
}

TEST_F(TempRoot, BadDrivesAreClearErrors) {
    // Q is a letter that has no folder; "1" and " " are not letters at all.
    for (const char* p : {"Q:\\x", "1:\\x", " :\\x"}) {
        try {
            os::resolve(p);
            ADD_FAILURE() << p;
        } catch (const rt::Error& e) {
            EXPECT_NE(e.description().find("Laufwerk"), std::string::npos);
            // std::string(p, 2) takes the first two characters, for example "Q:".
            EXPECT_NE(e.description().find(std::string(p, 2)), std::string::npos) << e.description();
            // A letter's folder can be made or mounted and the step tried again; the text
            // says which folder that is.
            const bool letter = p[0] == 'Q';
            EXPECT_EQ(e.can_retry(), letter) << p;
            if (letter) {
                EXPECT_EQ(e.description(), "Laufwerk Q: (" + (root / "q").string() + ") ist nicht vorhanden");
            }
        }
    }
}

// The file system would take the name only up to the NUL (a folder "\<NUL>x" would be the
// drive's root itself).
TEST_F(TempRoot, PathWithANulIsAClearError) {
    using namespace std::string_literals;
    // Each case puts the NUL somewhere else: right after the root, before ".." parts, alone, or at
    // the end of a relative path.
    for (const std::string& p : {"C:\\\0x"s, "C:\\transfer\0\\..\\.."s, "\0"s, "qor\\a.dbf\0"s}) {
        try {
            os::resolve(p);
            ADD_FAILURE() << "resolved: " << p.size();
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.description(), "Der Pfad enthält ein ungültiges Zeichen (NUL)"_cp);
            EXPECT_NE(e.filename().find("<NUL>"), std::string::npos);
            // The file name shows each NUL as "<NUL>" and holds no raw NUL byte.
            EXPECT_EQ(e.filename().find('\0'), std::string::npos);
        }
    }
}

TEST_F(TempRoot, MappingFilePointsALetterElsewhere) {
    fs::path stick = root / "usb stick";
    fs::create_directories(stick);
    // A points to a folder whose name contains a space; D is given as the relative "other".
    std::ofstream(root / "drives.conf") << "# stick\nA = " << stick.string() << " removable\nD = other\n";
    fs::create_directories(root / "other");
    os::init_drives(root);
    EXPECT_EQ(os::resolve("A:\\TRANSFER"), stick / "TRANSFER");
    // A lowercase letter names the same drive.
    EXPECT_TRUE(os::drive_removable('a'));
    // A relative folder is taken from the data root.
    EXPECT_EQ(os::drive_folder('D'), root / "other");
}
