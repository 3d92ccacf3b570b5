// The detail note through the device capture form's "Details eintragen": the memo editor
// and the conversion of its soft returns that follows it. A note comes back byte for byte
// when the user changes nothing, whichever way the editor is left; only a soft return
// (character 141 followed by a line feed) becomes a hard one. Character 141 alone is the
// letter "ì" of code page 850 and stays.
#include "run_fixture.h"

namespace e2e {
namespace {

struct NoteCase {
    const char* what;
    std::string note;   // stored before the run
    const char* leave;  // the editor's button, or "" for Esc
    std::string kept;   // INFO after the run
};
void PrintTo(const NoteCase& c, std::ostream* os) { *os << c.what; }

// Caf + "ì", a line break, a lone line feed, hard blanks.
const std::string kCafe = "Caf\x8d\r\nKessel\nalt\xff\xff ";

const NoteCase kNotes[] = {
    {"LetterKeptAfterAbbrechen", kCafe, "Abbrechen", kCafe},
    {"LetterKeptAfterSpeichern", kCafe, "Speichern", kCafe},
    {"LetterKeptAfterEsc", kCafe, "", kCafe},
    {"LetterAtTheEndKept", "Caf\x8d", "Speichern", "Caf\x8d"},
    {"SoftReturnMadeHard", "Zeile\x8d\nweiter Caf\x8d", "Abbrechen", "Zeile\r\nweiter Caf\x8d"},
};

class DetailNote : public Run, public ::testing::WithParamInterface<NoteCase> {};

TEST_P(DetailNote, ComesBackAsItWasButForItsSoftReturns) {
    const NoteCase& c = GetParam();
    add_capture_record("12345001", "Therma", c.note);
    start_screen();
    object_form("12345", "001", "n", "n");
    view().script().form().click("Details eintragen").click("OK");
    if (*c.leave)
        view().script().dialog().click(c.leave);
    else
        view().script().dialog().key(kKeyEsc);
    next_object("n");
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(read(kCapture, kCapture, "12345001").text("INFO"), c.kept);
}

INSTANTIATE_TEST_SUITE_P(Notes, DetailNote, ::testing::ValuesIn(kNotes),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace e2e
