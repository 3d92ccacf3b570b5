// "Objekte Leeren" in the object form and "Transfer leeren" in the device capture form:
// answered J or N, cancelled, or with the cancel flag already set; the inputs and the
// detail note of the device form still write the capture record after "Transfer leeren".
#include "run_fixture.h"

namespace e2e {
namespace {

// The answers to the emptying question, in order; "ESC" cancels the question.
struct EmptyCase {
    const char* what;
    std::vector<std::string> answers;
    bool emptied;
};
void PrintTo(const EmptyCase& c, std::ostream* os) { *os << c.what; }

const EmptyCase kCases[] = {
    {"J empties", {"j"}, true},
    {"N keeps", {"n"}, false},
    {"Esc keeps", {"ESC"}, false},
    // The cancel sets esca, which stays until the device form is over: J then empties nothing.
    {"J after a cancel keeps", {"ESC", "j"}, false},
};

class Emptying : public Run, public ::testing::WithParamInterface<EmptyCase> {
protected:
    void answer_questions() {
        for (const std::string& a : GetParam().answers) {
            if (a == "ESC")
                view().script().form().key(kKeyEsc);
            else
                view().script().form().keys(a).key(kKeyEnter);
        }
    }
    // Presses the button once per answer; the answers' forms follow the pressing form's
    // own section, each in its own section.
    void press(kit::scripted::Script& s, const char* button) {
        for (std::size_t i = 0; i < GetParam().answers.size(); ++i) s.click(button);
    }
};

TEST_P(Emptying, ObjekteLeeren) {
    add_capture_record("12345001", "K1");
    add_capture_record("12345002", "K2");
    start_screen();
    auto& s = view().script().form();
    press(s, "Objekte Leeren");
    s.click("Abbruch");
    answer_questions();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(record_count(kCapture), GetParam().emptied ? 0 : 2);
    ASSERT_GE(view().forms().size(), 3u);
    EXPECT_EQ(form(2).title, "Erfassungsdatei leeren   ");
    EXPECT_EQ(label_of(form(2), "lzantwort").text, "Soll die Erfassungsliste komplett geleert werden J/N ");
    EXPECT_EQ(entry(form(2), "lzantwort").col, 58);
    // The object form stayed open with its inputs.
    EXPECT_EQ(entry(view().forms()[1].last, "persnrsuch").text, "     ");
}

TEST_P(Emptying, TransferLeerenAndTheDeviceFormStillWritesTheCaptureRecord) {
    add_capture_record("12345001", "K1", "alt");
    make_transfer_table();
    start_screen();
    object_form("12345", "001", "n", "n", "e", "\\transfer");
    auto& s = view().script().form();
    press(s, "Transfer leeren");
    s.focus("kessel").keys("Neu").click("Details eintragen").click("OK");
    answer_questions();
    view().script().dialog().keys(" Notiz").click("Speichern");
    next_object("n");
    EXPECT_EQ(run(), 0);

    EXPECT_EQ(record_count(kTransfer), GetParam().emptied ? 0 : 1);
    if (!GetParam().emptied) {
        EXPECT_EQ(rt::TRIM(read(kTransfer, kTransfer, "12345001").text("KESSEL")), "K1");
    }
    Record r = read(kCapture, kCapture, "12345001");
    EXPECT_EQ(rt::TRIM(r.text("KESSEL")), "Neu");
    EXPECT_EQ(r.text("INFO"), " Notizalt");  // typed at the start of the old note
    const kit::FormState& frage = form(3);
    EXPECT_EQ(frage.title, "Transferdatei leeren   ");
    EXPECT_EQ(label_of(frage, "lzantwort").text, "Sollen die Transferliste komplett geleert werden J/N ");
    // The next-object question sets no title of its own.
    EXPECT_EQ(view().forms().back().opened.title, "Transferdatei leeren   ");
}

INSTANTIATE_TEST_SUITE_P(Answers, Emptying, ::testing::ValuesIn(kCases));

class TransferKeptOpen : public Run {};

// The transfer table stays open on the path of its first opening: an emptying in a later
// pass empties that table, whatever drive and folder the object form now names.
TEST_F(TransferKeptOpen, EmptyingAfterAnImportEmptiesTheTableTheImportOpened) {
    add_capture_record("12345001", "K1");
    make_transfer_table();
    start_screen();
    object_form("12345", "001", "j", "n", "e", "\\transfer");
    close_box();
    view().script().form().click("OK");
    next_object("j");
    object_form("12345", "002", "n", "n");  // drive C, blank folder
    view().script().form().click("Transfer leeren").click("OK");
    view().script().form().keys("j").key(kKeyEnter);
    next_object("n");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(record_count(kTransfer), 0);
    EXPECT_FALSE(fs::exists(root / "c" / "xkdobjekt.dbf"));
}

TEST_F(TransferKeptOpen, EmptyingWithoutATransferTableIsTold) {
    fs::create_directories(root / "e" / "leer");
    start_screen();
    object_form("12345", "001", "n", "n", "e", "\\leer");
    view().script().form().click("Transfer leeren").focus("kessel").keys("K").click("OK");
    view().script().form().keys("j").key(kKeyEnter);
    close_box();
    next_object("n");
    EXPECT_EQ(run(), 0);
    ASSERT_GE(view().boxes().size(), 1u);
    EXPECT_EQ(view().boxes()[0].lines.at(1), "Transferdatei E:\\leer\\xkdobjekt.dbf nicht vorhanden    ");
    EXPECT_EQ(rt::TRIM(read(kCapture, kCapture, "12345001").text("KESSEL")), "K");
}

// A "Transfer leeren" that found no transfer table opened nothing, so it must not stop an
// "Objekte Leeren" of a later pass from emptying the capture table.
TEST_F(TransferKeptOpen, MissingTransferTableDoesNotStopALaterObjekteLeeren) {
    fs::create_directories(root / "e" / "leer");
    add_capture_record("11111001", "K1");
    start_screen();
    object_form("12345", "001", "n", "n", "e", "\\leer");
    view().script().form().click("Transfer leeren").click("OK");
    view().script().form().keys("j").key(kKeyEnter);
    close_box();
    next_object("j");
    view().script().form().click("Objekte Leeren").click("Abbruch");
    view().script().form().keys("j").key(kKeyEnter);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(record_count(kCapture), 0);
}

}  // namespace
}  // namespace e2e
