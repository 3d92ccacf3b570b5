// Every file error of the copy to the transfer medium in one form: the error box names the
// step in words and the path as the user typed it and where it points on this machine; the
// error log names the error's file (that path) and the OS code of what failed. Each can be mended outside the program,
// so the box offers Retry; Cancel ends the run.
#include <cerrno>

#include "run_fixture.h"
#include "support/file_faults.h"
#include "support/other_program.h"

namespace e2e {
namespace {

// A medium full or read-only: the first write of the copy fails as such a medium makes it
// fail. The copy starts when the question for another object is answered.
class FailingMediumView : public View {
public:
    test::FileFaults* faults = nullptr;
    int fail_with = 0;  // errno; 0: nothing fails
    void close_form() override {
        const kit::FormState* f = current_form();
        const bool question = f && f->entries.size() > 1 && f->entries[1].text == "Noch ein Objekt J/N ";
        View::close_form();
        if (question && fail_with) faults->arm(1, fail_with);
    }
};

struct ErrorCase {
    const char* name;
    const char* drive;
    const char* folder;  // as typed
    std::function<void(const fs::path& root)> prepare;
    int fail_with;  // a failing medium's errno, or 0
    bool held;      // another program holds the transfer table there
    // What the box says: "<root>" stands for the data root.
    std::string description, file;
    int os_code;
};
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

const ErrorCase kErrors[] = {
    {"DriveFolderMissing", "A", "\\OUT",
     [](const fs::path& root) { std::ofstream(root / "drives.conf") << "A = " << (root / "usb-stick").string() << "\n"; },
     0, false, "Laufwerk A: (<root>/usb-stick) ist nicht vorhanden", "A:", ENOENT},
    {"FolderMissing", "E", "\\OUT", [](const fs::path&) {}, 0, false,
     "Verzeichnis E:\\OUT\\ (<root>/e/OUT) ist nicht vorhanden", "E:\\OUT\\xkdobjekt.dbf", ENOENT},
    {"FileWhereTheFolderShouldBe", "E", "\\OUT", [](const fs::path& root) { std::ofstream(root / "e" / "OUT") << "x"; },
     0, false, "Verzeichnis E:\\OUT\\ (<root>/e/OUT) ist nicht vorhanden", "E:\\OUT\\xkdobjekt.dbf", ENOTDIR},
    {"MediumReadOnly", "E", "\\TRANSFER", [](const fs::path&) {}, EROFS, false,
     "Datenträger ist schreibgeschützt: E:\\TRANSFER\\xkdobjekt.dbf (<root>/e/transfer/xkdobjekt.dbf)"_cp,
     "E:\\TRANSFER\\xkdobjekt.dbf", EROFS},
    {"MediumFull", "E", "\\TRANSFER", [](const fs::path&) {}, ENOSPC, false,
     "Datenträger voll: E:\\TRANSFER\\xkdobjekt.dbf (<root>/e/transfer/xkdobjekt.dbf)"_cp, "E:\\TRANSFER\\xkdobjekt.dbf",
     ENOSPC},
    {"FileHeldByAnotherProgram", "E", "\\TRANSFER", [](const fs::path&) {}, 0, true,
     "Datei wird von einem anderen Programm benutzt: E:\\TRANSFER\\xkdobjekt.dbf (<root>/e/transfer/xkdobjekt.dbf)",
     "E:\\TRANSFER\\xkdobjekt.dbf", EWOULDBLOCK},
};

std::string with_root(std::string text, const fs::path& root) {
    const std::string mark = "<root>";
    if (auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), rt::from_utf8(root.string()));
    return text;
}

class FileError : public Run, public ::testing::WithParamInterface<ErrorCase> {
protected:
    void SetUp() override {
        Run::SetUp();
        auto failing = std::make_unique<FailingMediumView>();
        failing->faults = &faults;
        failing->fail_with = GetParam().fail_with;
        v = std::move(failing);
        GetParam().prepare(root);
    }
    test::FileFaults faults;  // the engine's file system while the test runs
};

TEST_P(FileError, BoxNamesThePathAsTypedWhereItPointsAndTheCodeOfWhatFailed) {
    const ErrorCase& c = GetParam();
    add_capture_record("12345001", "Therma");
    std::unique_ptr<test::OtherProgram> other;
    if (c.held) {
        make_transfer_table();
        other = std::make_unique<test::OtherProgram>([] {
            db::DBSELECTAREA(1);
            db::DBUSEAREA(false, "", kTransfer, "xkdobjekt", true);
            if (db::NETERR()) throw 1;
        });
    }
    start_screen();
    object_form("12345", "001", "n", "j", c.drive, c.folder);
    view().script().form().click("OK");
    next_object("n");
    view().script().box().key(kKeyEsc);
    EXPECT_EQ(run(), 1);

    ASSERT_EQ(view().boxes().size(), 1u);
    const kit::BoxState& box = view().boxes()[0];
    EXPECT_EQ(box.title, "Fehler");
    // The description, then the step in words; no internal name reaches the user.
    ASSERT_GE(box.lines.size(), 2u);
    EXPECT_EQ(box.lines[0], with_root(c.description, root));
    EXPECT_EQ(box.lines[1].rfind("Vorgang: ", 0), 0u) << box.lines[1];
    for (const std::string& line : box.lines)
        for (const char* internal : {"Operation", "_DBEXPORT", "DRIVE", "Betriebssystem-Code"})
            EXPECT_EQ(line.find(internal), std::string::npos) << line;
    EXPECT_EQ(box.buttons, (std::vector<std::string>{"&Wiederholen", "&Abbrechen"}));
    // The error log keeps them for support: the file and the code of what failed.
    std::ifstream in(os::error_log_path());
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("Datei:        " + c.file + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("OS-Code:      " + std::to_string(c.os_code) + "\n"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Export, FileError, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
