/*
 * parse_drive_entries, write_drive_entries and init_drives read, rewrite and load drives.conf, the
 * file that maps a drive letter to a folder, with an optional "removable" mark. Parsing keeps only
 * lines that start with a single letter and "="; a folder may be empty. A rewrite changes the last
 * line of each given letter, adds any new letters at the end and keeps every other line byte for
 * byte. It also keeps the file's mode and leaves no second file behind. Drives are loaded from the
 * file by init_drives, and a letter whose folder is empty is refused with an error that names the
 * file and says how to mend it.
 */
#include <algorithm>
#include <fstream>
#include <iterator>

#include "os/drives_conf.h"
#include "runtime/error.h"
#include "temp_root.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Each entry is put in brackets, so the string shows how many entries there are as well as what
// they hold; two empty A entries give "[A = ][A = ]".
std::string entries_text(const std::vector<os::DriveEntry>& entries) {
    std::string out;
    for (const auto& e : entries) out += "[" + os::drive_entry_line(e) + "]";
    return out;
}

}  // namespace

TEST(DriveEntries, AreReadFromTheLinesThatNameALetter) {
    struct Case {
        const char* text;
        const char* entries;
    } cases[] = {
        {"# letter = folder [removable]\nA = /media/usb-stick removable\n", "[A = /media/usb-stick removable]"},
        {"  c=/srv/suite/c  \r\n\n#D = /x\n", "[C = /srv/suite/c]"},
        {"E = usb stick/2 removable\nAB = /x\n1 = /y\nno entry\n", "[E = usb stick/2 removable]"},
        {"A =\nA = \t \nS = /mnt/share", "[A = ][A = ][S = /mnt/share]"},
        {"", ""},
    };
    // From the cases: "c" is read as C, spaces and a trailing "\r" are trimmed, "#D" is a comment,
    // "AB", "1" and "no entry" are skipped, a folder may contain spaces, both A lines are kept,
    // and a last line with no newline is still read.
    for (const Case& c : cases) EXPECT_EQ(entries_text(os::parse_drive_entries(c.text)), c.entries) << c.text;
}

TEST_F(TempRoot, ARewriteChangesTheLettersGivenAndKeepsEveryOtherLine) {
    const std::string before =
        "# Laufwerke dieses Arbeitsplatzes\n"
        "A = /media/old-stick removable\r\n"
        "\n"
        "  # der Server\n"
        "S = /mnt/share\n"
        "A = /media/stick removable\n"
        "D = other";
    // The file is written in binary mode so that the "\r\n" line reaches the file as written.
    std::ofstream(root / "drives.conf", std::ios::binary) << before;
    fs::permissions(root / "drives.conf", fs::perms(0640));

    // As expected below, only the later A line is replaced; the first A with "\r\n" stays. C and E
    // are new and are added in the order given, D gets a newline, and false leaves out
    // "removable".
    os::write_drive_entries(root, {{'A', "/media/usb", false}, {'C', "/srv/suite/c", false}, {'E', "/e", true}});

    EXPECT_EQ(slurp(root / "drives.conf"),
              "# Laufwerke dieses Arbeitsplatzes\n"
              "A = /media/old-stick removable\r\n"
              "\n"
              "  # der Server\n"
              "S = /mnt/share\n"
              "A = /media/usb\n"
              "D = other\n"
              "C = /srv/suite/c\n"
              "E = /e removable\n");
    // The new file keeps the 0640 mode of the one it replaces.
    EXPECT_EQ(fs::status(root / "drives.conf").permissions(), fs::perms(0640));
    // Written beside and renamed: nothing else is left in the data root.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // "c" is drive C's folder, made by TempRoot's SetUp.
    EXPECT_EQ(names, (std::vector<std::string>{"c", "drives.conf"}));
    // The program reads what was written.
    os::init_drives(root);
    EXPECT_EQ(os::drive_path('A'), fs::path("/media/usb"));
    EXPECT_FALSE(os::drive_removable('A'));
    EXPECT_TRUE(os::drive_removable('E'));
}

TEST(DriveEntries, AFirstEntryMakesTheDataRootAndTheFile) {
    test::TempDir temp("qor-os");
    // Neither "neu" nor "qor-anlagen" exists yet; the write must create both.
    const fs::path root = temp.path() / "neu" / "qor-anlagen";
    os::write_drive_entries(root, {{'C', "/srv/suite c", false}});
    EXPECT_EQ(slurp(root / "drives.conf"), "C = /srv/suite c\n");
}

// The rename over the old file fails (a folder stands in its place): the error names the
// file, and nothing written is left beside it.
TEST_F(TempRoot, AFailedRewriteLeavesNothingBeside) {
    // This makes drives.conf a folder with a file in it, so the rename over it fails.
    touch(root / "drives.conf" / "inhalt");
    try {
        os::write_drive_entries(root, {{'C', "/srv", false}});
        ADD_FAILURE() << "written";
    } catch (const rt::Error& e) {
        EXPECT_NE(e.description().find((root / "drives.conf").string()), std::string::npos) << e.description();
    }
    std::vector<std::string> names;
    // The listing recurses, so a leftover file inside drives.conf would show up as well.
    for (const auto& e : fs::recursive_directory_iterator(root)) names.push_back(fs::relative(e.path(), root).string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"c", "drives.conf", "drives.conf/inhalt"}));
}

// "A =" once meant the data root itself; the drive is now refused, and the text says where
// the entry is and what mends it.
TEST_F(TempRoot, AnEntryWithoutAFolderIsRefusedWithItsRemedy) {
    touch(root / "drives.conf", "A =\nE = /tmp\n");
    os::init_drives(root);
    EXPECT_FALSE(os::drive_exists('A'));
    EXPECT_EQ(os::drive_path('A'), fs::path());
    try {
        // A is listed without a folder, so resolving a path on it throws.
        os::resolve("A:\\transfer");
        ADD_FAILURE() << "resolved";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.description(), "Laufwerk A: ist in " + (root / "drives.conf").string() +
                                       " ohne Ordner eingetragen. Abhilfe: den Ordner mit anlagenerfassung "
                                       "--laufwerke eintragen.");
        EXPECT_EQ(e.filename(), "A:");
        EXPECT_FALSE(e.can_retry());
    }
    EXPECT_EQ(os::drive_folder('E'), fs::path("/tmp"));
    // C is not in the file and still falls back to root/c.
    EXPECT_EQ(os::drive_folder('C'), root / "c");
}
